#pragma once
// Sliders: a value in a range, set by code or by pressing and dragging in the event system's
// pointer step. Main thread. Values outside the range are clamped.
#include "engine/core/RectTransform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SlideDirection.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A value in [minValue, maxValue] set by code or by pressing and dragging along the control.
class Slider : public Selectable, public DragHandler {
 public:
  using Direction = SlideDirection;

  Slider() = default;
  Slider(const Slider&) = default;

  // Raised on every change of value.
  UIEvent<float> onValueChanged;

  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);
  float value() const { return value_; }
  // Clamped to the range, then rounded when wholeNumbers.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value as a fraction of the range; 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);

  // Stretched along the axis from the start to the value; its parent is the area it fills.
  RectTransform* fillRect() const { return fillRect_.get(); }
  void SetFillRect(RectTransform* rt);
  // Placed at the value; its parent is the area the pointer is read in.
  RectTransform* handleRect() const { return handleRect_.get(); }
  void SetHandleRect(RectTransform* rt);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& data);
  bool MayDrag(const PointerEventData& data) const;
  RectTransform* ClickRect() const;

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_, handleRect_;
  Vector2 offset_{0, 0};  // where on the handle the press landed, so the handle does not jump
};

}  // namespace engine
