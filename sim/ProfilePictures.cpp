#include "sim/ProfilePictures.h"

#include <algorithm>
#include <cmath>

#include "engine/image/PictureCodec.h"

namespace sim {

std::shared_ptr<engine::Texture2D> DrawProfilePicture(const std::string& name,
                                                      const QuickGameProfile::Picture& p) {
  auto t = std::make_shared<engine::Texture2D>(name, p.width, p.height);
  const float cx = p.width * 0.5f, cy = p.height * 0.5f;
  const float radius = 0.32f * static_cast<float>(std::min(p.width, p.height));
  for (int y = 0; y < p.height; ++y) {
    const float v = p.height > 1 ? y / float(p.height - 1) : 0;
    const engine::Color row = engine::math::Lerp(p.to, p.from, v);
    for (int x = 0; x < p.width; ++x) {
      engine::Color c = row;
      // Light diagonal bands, then a round badge in the middle.
      if (((x + y) / std::max(8, p.height / 6)) % 2 == 0)
        c = engine::math::Lerp(c, {1, 1, 1, 1}, 0.12f);
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d < radius) c = engine::math::Lerp(c, {1, 1, 1, 1}, d > radius * 0.82f ? 0.95f : 0.55f);
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

std::optional<std::string> ProfilePictureFile(const std::string& name,
                                              const QuickGameProfile::Picture& p) {
  std::optional<std::string> file;
  if (p.bits)
    file = engine::EncodeBlankPng(p.width, p.height, p.bits);
  else if (p.format == "jpeg")
    file = engine::EncodeJpeg(*DrawProfilePicture(name, p));
  else
    file = engine::EncodePng(*DrawProfilePicture(name, p));
  if (!file) return file;
  if (p.fault == "truncated") {
    file->resize(file->size() / 2);
  } else if (p.fault == "wrong-type") {
    // The file's first bytes say it is of the other format: a JPEG's start of image on a PNG,
    // a PNG's signature on a JPEG.
    if (p.format == "jpeg")
      file->replace(0, 8, "\x89PNG\r\n\x1a\n", 8);
    else
      file->replace(0, 3, "\xFF\xD8\xFF");
  }
  return file;
}

}  // namespace sim
