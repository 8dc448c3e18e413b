#include "sim/ProfilePictures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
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

std::map<std::string, std::string> EncodeProfilePictures(
    const std::map<std::string, QuickGameProfile::Picture>& pictures) {
  std::map<std::string, std::string> png;
  for (const auto& [name, picture] : pictures) {
    std::string error;
    if (auto bytes = engine::EncodePng(*DrawProfilePicture(name, picture), &error))
      png[name] = std::move(*bytes);
    else
      engine::Log::Error("desktop runtime: picture " + name + " could not be made: " + error);
  }
  return png;
}

}  // namespace sim
