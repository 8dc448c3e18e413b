/*
 * Turns a label's settings and its placement on screen into the pixel measures the renderer works
 * with.
 */
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

Vector2 AnchorFraction(TextAnchor anchor) {
  // Relies on TextAnchor listing three columns per row, top row first: MiddleRight is 5, giving
  // (1, 0.5).
  int i = static_cast<int>(anchor);
  return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

Text::Layout Text::LayoutIn(const ui::RectPlacement& placement) const {
  float pixelSize = static_cast<float>(fontSize_) * std::fabs(placement.scale.y);
  return {placement.screenRect(),
          pixelSize,
          pixelSize * lineSpacing_,
          AnchorFraction(alignment_),
          horizontalOverflow_ == HorizontalWrapMode::Wrap,
          verticalOverflow_ == VerticalWrapMode::Truncate,
          fontStyle_,
          drawColor()};
}

}  // namespace engine
