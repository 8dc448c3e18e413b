// Downloaded pictures as an ad server (or whatever speaks for it) may send them: any bytes are
// either a picture within the side taken, whose texture is exactly what its header said, or
// refused with a reason; never a crash, a write out of bounds or memory beyond that one texture
// (the run's memory limit catches a decoder that allocates for a picture it should refuse).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/image/PictureCodec.h"

namespace {
constexpr int kMaxSide = 1024;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "picture decoder: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string headerError, decodeError;
  const auto header = engine::ReadPictureHeader(bytes, &headerError);
  const auto texture = engine::DecodePicture(bytes, "fuzz", &decodeError, kMaxSide);
  if (!texture) {
    if (decodeError.empty()) Fail("refused without a reason");
    return 0;
  }
  if (!header) Fail("decoded what its header reading refused");
  if (texture->width() != header->width || texture->height() != header->height)
    Fail("the texture's size is not the header's");
  if (texture->width() > kMaxSide || texture->height() > kMaxSide) Fail("larger than taken");
  if (texture->pixels().size() != static_cast<size_t>(texture->width()) * texture->height() * 4)
    Fail("the texture's pixels do not fill it");
  return 0;
}
