/*
 * Turns picture bytes into textures and textures into PNG bytes, with an SDL surface as the step
 * between. DecodePicture loads, converts to four bytes a pixel and copies; EncodePng copies into a
 * surface and lets SDL_image write it to a string through GrowingBuffer. Both flip the rows with
 * CopyRowsFlipped, so a picture that goes out and in again keeps its orientation.
 */
#include "engine/image/PictureCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

namespace engine {

namespace {

// Surfaces run top to bottom, textures bottom to top: rows are copied in reverse.
void CopyRowsFlipped(const uint8_t* src, size_t srcPitch, uint8_t* dst, size_t dstPitch, int rows,
                     size_t rowBytes) {
  // With 3 rows, source row 0 lands in row 2, 1 in 1 and 2 in 0. rowBytes must fit in both
  // pitches, and the buffers must not overlap.
  for (int y = 0; y < rows; ++y)
    std::memcpy(dst + static_cast<size_t>(rows - 1 - y) * dstPitch,
                src + static_cast<size_t>(y) * srcPitch, rowBytes);
}

// An SDL stream that appends what is written to a text.
SDL_RWops* GrowingBuffer(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // Only the address is kept, so the string must outlive the stream.
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
    // The PNG writer only asks where it is; appending needs nothing else.
    auto* s = static_cast<std::string*>(self->hidden.unknown.data1);
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(s->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects written, not the number of bytes.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    // Frees the stream alone; the string stays with the caller.
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

std::shared_ptr<Texture2D> DecodePicture(std::string_view bytes, std::string name,
                                         std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<Texture2D> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (bytes.empty()) return fail("no bytes to decode");
  // SDL takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return fail("too many bytes for one picture");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return fail(SDL_GetError());
  // The 1 makes SDL_image close the stream, on failure too.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return fail(std::string("not a picture: ") + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return fail(SDL_GetError());
  auto image = std::make_shared<Texture2D>(std::move(name), rgba->w, rgba->h);
  // A surface's pitch may include padding, a texture row has none: width 3 gives 12 bytes.
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  // ABGR8888 keeps the bytes in R, G, B, A order in memory, as textures do.
  CopyRowsFlipped(static_cast<const uint8_t*>(rgba->pixels), static_cast<size_t>(rgba->pitch),
                  image->MutablePixels().data(), row, rgba->h, row);
  SDL_FreeSurface(rgba);
  return image;
}

std::optional<std::string> EncodePng(const Texture2D& image, std::string* error) {
  const int w = image.width(), h = image.height();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  const size_t row = static_cast<size_t>(w) * 4;
  CopyRowsFlipped(image.pixels().data(), row, static_cast<uint8_t*>(surface->pixels),
                  static_cast<size_t>(surface->pitch), h, row);
  std::string out;
  SDL_RWops* rw = GrowingBuffer(out);
  bool ok = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
  // No stream means SDL failed before SDL_image was called.
  if (!ok && error) *error = rw ? IMG_GetError() : SDL_GetError();
  SDL_FreeSurface(surface);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace engine
