#include "engine/platform/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine::platform {

bool SavePng(const Texture2D& image, const std::string& path, std::string* error) {
  const int w = image.width(), h = image.height();
  // ABGR8888 keeps the bytes in R, G, B, A order in memory.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const uint8_t* src = image.pixels().data();
  auto* dst = static_cast<uint8_t*>(surface->pixels);
  const size_t row = static_cast<size_t>(w) * 4;
  // The surface runs top to bottom.
  for (int y = 0; y < h; ++y)
    std::memcpy(dst + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch),
                src + static_cast<size_t>(h - 1 - y) * row, row);
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

std::shared_ptr<Texture2D> LoadImage(const std::string& path, std::string* error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = "cannot read " + path + ": " + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  auto image = std::make_shared<Texture2D>(path, rgba->w, rgba->h);
  std::vector<uint8_t>& px = image->MutablePixels();
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(rgba->h - 1 - y) * row,
                static_cast<const uint8_t*>(rgba->pixels) +
                    static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                row);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine::platform
