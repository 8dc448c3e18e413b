#pragma once
// Pictures in and out of their file formats (PNG, JPEG and the others SDL2_image reads), as the
// engine's RGBA textures. Pure CPU work on the calling thread, no window or GPU needed; any
// thread may call. Bytes that are not a picture give no texture and the reason, never a crash.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Assets.h"

namespace engine {

// Decodes the bytes of a picture file into a texture named `name` (rows bottom to top, as
// textures keep them). Null, with the reason in *error, when the bytes are no picture.
std::shared_ptr<Texture2D> DecodePicture(std::string_view bytes, std::string name,
                                         std::string* error = nullptr);
// The texture as the bytes of a PNG file; nullopt, with the reason in *error, on failure.
std::optional<std::string> EncodePng(const Texture2D& image, std::string* error = nullptr);

}  // namespace engine
