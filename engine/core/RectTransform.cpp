/*
 * Resolves anchors, pivot and offsets into a rectangle in parent space, and works back from a
 * wanted size to the stored delta.
 */
#include "engine/core/RectTransform.h"

namespace engine {

RectTransform::Rect RectTransform::RectIn(Vector2 parentSize) const {
  Vector2 aMin = anchorMin_ * parentSize;
  Vector2 aMax = anchorMax_ * parentSize;
  Vector2 size = (aMax - aMin) + sizeDelta_;
  Vector2 pivotPos = aMin + (aMax - aMin) * pivot_ + anchoredPosition_;
  Vector2 lowerLeft = pivotPos - size * pivot_;
  return {lowerLeft.x, lowerLeft.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size, Vector2 parentSize) {
  Vector2 span = (anchorMax_ - anchorMin_) * parentSize;
  Vector2 d = sizeDelta_;
  // Anchors 0 and 1 in a 200 wide parent span 200, so size 150 stores -50.
  d[axis] = size - span[axis];
  SetSizeDelta(d);
}

}  // namespace engine
