#pragma once
// Pictures in and out of their file formats (PNG through libpng, JPEG through libjpeg, WebP
// through libwebp), as the engine's RGBA textures. Pure CPU work on the calling thread, no window
// or GPU needed; any thread may call. Bytes that are not a picture, a picture cut short or one
// larger than the caller takes give no texture and the reason, never a crash: the header is read
// first, so a small file that declares a huge picture costs nothing, and a decode never needs more
// memory than the texture it fills and the decoder's few rows of its own.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Assets.h"

namespace engine {

enum class PictureFormat { Png, Jpeg, WebP };

// What a picture file says of itself before any pixel is read.
struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0, height = 0;
};

// The most pixels a side that a decode takes when its caller names no limit of its own.
constexpr int kMaxPictureSide = 16384;

// The format and size the bytes declare; nullopt, with the reason in *error, when they are no
// PNG, JPEG or WebP or their header is broken.
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes,
                                               std::string* error = nullptr);
// Decodes the bytes of a picture file into a texture named `name` (rows bottom to top, as
// textures keep them). Null, with the reason in *error, when the bytes are no picture, are cut
// short, or declare a side longer than maxSide.
std::shared_ptr<Texture2D> DecodePicture(std::string_view bytes, std::string name,
                                         std::string* error = nullptr,
                                         int maxSide = kMaxPictureSide);
// The texture as the bytes of a PNG file; nullopt, with the reason in *error, on failure.
std::optional<std::string> EncodePng(const Texture2D& image, std::string* error = nullptr);
// The texture as the bytes of a JPEG file (quality 1 to 100; progressive: in several scans, as
// photographs on the web often are); its alpha is dropped.
std::optional<std::string> EncodeJpeg(const Texture2D& image, int quality = 90,
                                      bool progressive = false);
// A black grey-scale PNG of any size (bit depth 1, 2, 4, 8 or 16), written a row at a time: a
// file of a few hundred kilobytes may so declare a picture of gigabytes, which is what a
// decoder must turn away at its header. Nullopt for a size or depth PNG has not.
std::optional<std::string> EncodeBlankPng(int width, int height, int bitDepth);

}  // namespace engine
