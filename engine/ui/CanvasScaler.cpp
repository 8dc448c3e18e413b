/*
 * Works out a canvas scale from the screen size, with setters that keep the reference resolution
 * above zero so the ratios can divide by it.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::SetScaleFactor(float value) { scaleFactor_ = std::max(0.01f, value); }

void CanvasScaler::SetReferenceResolution(Vector2 value) {
  constexpr float kMin = 0.00001f;
  referenceResolution_ = {std::max(kMin, value.x), std::max(kMin, value.y)};
}

void CanvasScaler::SetMatchWidthOrHeight(float value) { match_ = math::Clamp01(value); }

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
  float wide = screen.x / referenceResolution_.x;
  float tall = screen.y / referenceResolution_.y;
  float factor = 1;
  switch (matchMode_) {
    case ScreenMatchMode::MatchWidthOrHeight:
      // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at match 0.5 have
      // logs 1 and -1, which meet at 0 and give factor 1, not 1.25.
      factor = std::exp2(math::LerpUnclamped(std::log2(wide), std::log2(tall), match_));
      break;
    case ScreenMatchMode::Expand:
      factor = std::min(wide, tall);
      break;
    case ScreenMatchMode::Shrink:
      factor = std::max(wide, tall);
      break;
  }
  return std::max(0.01f, factor);
}

}  // namespace engine
