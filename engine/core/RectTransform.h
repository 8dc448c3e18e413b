#pragma once
// The placement of a UI object in its parent's rectangle (anchors, pivot, offset, size). Values
// only: the UI's layout (engine/ui/CanvasLayout.h) turns them into screen rectangles when the event
// system or the renderer asks. Main thread.
#include "engine/core/Transform.h"

namespace engine {

// A rectangle in its parent's rectangle: anchors (fractions of the parent), a pivot
// (fraction of its own size), the pivot's offset from the anchors and the size beyond the
// anchors' span. UI objects have one in place of the plain transform.
class RectTransform : public Transform {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner in parent space
    bool Contains(Vector2 p) const {
      return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
  };

  RectTransform() = default;
  std::string_view className() const override { return "RectTransform"; }

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Changed();
  }
  void SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Changed();
  }
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
  }
  void SetPivot(Vector2 v) {
    pivot_ = v;
    Changed();
  }
  void SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Changed();
  }
  void SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Changed();
  }
  // Sets the size along one axis (0 = width, 1 = height) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size, Vector2 parentSize);
  // Fills the parent.
  void Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
  }

  // The rectangle in the parent's coordinates (origin at the parent rectangle's lower left),
  // given the parent's size.
  Rect RectIn(Vector2 parentSize) const;

  Transform* CloneTransform() const override { return new RectTransform(*this); }

 protected:
  RectTransform(const RectTransform&) = default;

 private:
  void Changed() { MarkDirty(TransformChange::Position); }
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
