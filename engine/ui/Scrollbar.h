#pragma once
// Scroll bars: a handle that slides along a bar, set by code or dragged in the event system's
// pointer step. Main thread. Values outside 0..1 are clamped.
#include "engine/core/RectTransform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SlideDirection.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A handle of a given size (a fraction of the bar) at a position value in [0, 1], optionally
// snapping to numberOfSteps positions; dragging the handle moves it.
class Scrollbar : public Selectable, public DragHandler {
 public:
  using Direction = SlideDirection;

  Scrollbar() = default;
  Scrollbar(const Scrollbar&) = default;

  // Raised on every change of value.
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void SetSize(float v);
  // 0 or 1: continuous; n > 1: the value snaps to n evenly spaced positions.
  int numberOfSteps() const { return steps_; }
  void SetNumberOfSteps(int n);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);
  // Its parent is the bar the handle slides in.
  RectTransform* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(RectTransform* rt);

  void OnEnable() override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Set(float v, bool notify);
  float Snap(float v) const;
  void UpdateVisuals();
  bool MayDrag(const PointerEventData& data) const;

  float value_ = 0, size_ = 0.2f;
  int steps_ = 0;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> handleRect_;
  Vector2 offset_{0, 0};
};

}  // namespace engine
