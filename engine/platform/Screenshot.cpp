/*
 * Saves an image to disk as PNG and loads pictures back, leaving the format work to the codec and
 * passing its reason on with the path.
 */
#include "engine/platform/Screenshot.h"

#include <fstream>
#include <iterator>

#include "engine/image/PictureCodec.h"

namespace engine::platform {

bool SavePng(const Texture2D& image, const std::string& path, std::string* error) {
  std::string why;
  std::optional<std::string> png = EncodePng(image, &why);
  if (!png) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png->data(), static_cast<std::streamsize>(png->size()));
  // Closing flushes what is still buffered, so the check after it also catches a full disk. A file
  // that could not be opened fails the same check.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::shared_ptr<Texture2D> LoadImage(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  // Read whole, since the decoder works on bytes in memory.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  std::shared_ptr<Texture2D> image = DecodePicture(bytes, path, &why);
  if (!image && error) *error = "cannot read " + path + ": " + why;
  return image;
}

}  // namespace engine::platform
