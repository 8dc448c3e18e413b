/*
 * Keeps a value within its limits and mirrors it into the anchors of the fill and handle
 * rectangles. Value changes from code and from the pointer both go through Set, which clamps,
 * stores, redraws and only then notifies. A press on the handle records offset_ and leaves the
 * value alone; a press elsewhere moves the value to the pointer. Later drags subtract the recorded
 * offset.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/CanvasLayout.h"

namespace engine {

namespace {
RectTransform* ParentRect(const RectTransform* rt) {
  return rt && rt->parent() ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
}
}  // namespace

void Slider::SetMinValue(float v) {
  if (min_ == v) return;
  min_ = v;
  Set(value_, true);
  // Set returns before redrawing when the value still fits, yet its fraction depends on the
  // limits: 5 in 0..10 sits at 0.5, but at 1/6 once min_ is 4.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (max_ == v) return;
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  if (wholeNumbers_ == v) return;
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (math::Approximately(min_, max_)) return 0;
  return math::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float v) { SetValue(math::Lerp(min_, max_, v)); }

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rt) {
  fillRect_ = rt;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}

void Slider::OnEnable() { UpdateVisuals(); }

float Slider::ClampValue(float v) const {
  float out = math::Clamp(v, min_, max_);
  if (wholeNumbers_) out = math::Round(out);
  return out;
}

void Slider::Set(float v, bool notify) {
  float next = ClampValue(v);
  // Comparing after clamping and rounding keeps a drag quiet within one step: with whole numbers,
  // 2.4 after 2 is still 2 and raises nothing.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = AxisOf(direction_);
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
    // At n = 0.25 a reversed fill spans 0.75 to 1, a forward one 0 to 0.25; the other axis keeps
    // its anchors.
    if (IsReversed(direction_)) {
      lo[a] = 1 - n;
      hi[a] = 1;
    } else {
      lo[a] = 0;
      hi[a] = n;
    }
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
    lo[a] = hi[a] = IsReversed(direction_) ? 1 - n : n;
    handle->SetAnchors(lo, hi);
  }
}

RectTransform* Slider::ClickRect() const {
  if (RectTransform* p = ParentRect(handleRect_.get())) return p;
  if (RectTransform* p = ParentRect(fillRect_.get())) return p;
  return dynamic_cast<RectTransform*>(transform());
}

bool Slider::MayDrag(const PointerEventData& data) const {
  return IsActive() && IsInteractable() && data.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& data) {
  RectTransform* area = ClickRect();
  if (!area) return;
  ui::RectPlacement p = ui::PlacementOf(area);
  int a = AxisOf(direction_);
  if (p.size[a] <= 0) return;
  std::optional<Vector2> local = p.ToLocal(data.position);
  if (!local) return;
  float t = math::Clamp01(((*local)[a] - offset_[a]) / p.size[a]);
  SetNormalizedValue(IsReversed(direction_) ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (!MayDrag(data)) return;
  Selectable::OnPointerDown(data);
  // Drops the offset of an earlier press, which would otherwise shift a press beside the handle.
  offset_ = {0, 0};
  RectTransform* handle = handleRect_.get();
  RectTransform* area = ClickRect();
  if (handle && area && handle != area && ui::ContainsScreenPoint(handle, data.position)) {
    // Pressing on the handle keeps it under the same spot of the pointer.
    ui::RectPlacement hp = ui::PlacementOf(handle);
    ui::RectPlacement ap = ui::PlacementOf(area);
    Vector2 center = hp.ToScreen(hp.size * 0.5f);
    // Dividing by the area's scale gives the units UpdateDrag subtracts in: 10 pixels right of the
    // centre at scale 2 stores 5.
    if (ap.scale.x != 0 && ap.scale.y != 0) offset_ = (data.position - center) / ap.scale;
  } else {
    UpdateDrag(data);
  }
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
  if (!MayDrag(data)) return;
  UpdateDrag(data);
}

}  // namespace engine
