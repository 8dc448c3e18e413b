/*
 * Keeps a scroll bar's value and its handle's anchors in step, whichever of them moves first.
 * Changes made by code end in UpdateVisuals, which turns value and size into anchors. A drag turns
 * the pointer position into a value and goes through SetValue, so it snaps and notifies as code
 * does. OnBeginDrag has to precede OnDrag, because it records where on the handle the press fell.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>

#include "engine/ui/CanvasLayout.h"

namespace engine {

namespace {
RectTransform* ParentRect(const RectTransform* rt) {
  return rt && rt->parent() ? dynamic_cast<RectTransform*>(rt->parent()) : nullptr;
}
}  // namespace

void Scrollbar::SetSize(float v) {
  size_ = math::Clamp01(v);
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
  steps_ = std::max(0, n);
  // Setting the current value again snaps it to the new steps, notifying listeners if it moves.
  Set(value_, true);
  UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* rt) {
  handleRect_ = rt;
  UpdateVisuals();
}

void Scrollbar::OnEnable() { UpdateVisuals(); }

float Scrollbar::Snap(float v) const {
  v = math::Clamp01(v);
  if (steps_ > 1) {
    // n positions have n - 1 gaps: with 5 steps, 0.6 * 4 = 2.4 rounds to 2 and gives 0.5.
    float n = static_cast<float>(steps_ - 1);
    v = math::Round(v * n) / n;
  }
  return v;
}

void Scrollbar::Set(float v, bool notify) {
  float next = Snap(v);
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect_.get();
  if (!handle) return;
  int a = AxisOf(direction_);
  // The handle travels only the part of the bar it does not cover. Value 0.25 with size 0.2 gives
  // movement 0.2: anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  float movement = value_ * (1 - size_);
  Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
  if (IsReversed(direction_)) {
    lo[a] = 1 - movement - size_;
    hi[a] = 1 - movement;
  } else {
    lo[a] = movement;
    hi[a] = movement + size_;
  }
  handle->SetAnchors(lo, hi);
}

bool Scrollbar::MayDrag(const PointerEventData& data) const {
  return IsActive() && IsInteractable() && data.button == PointerEventData::InputButton::Left &&
         handleRect_;
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& data) {
  // Stays zero when the press missed the handle, which then centres on the pointer at the first
  // drag.
  offset_ = {0, 0};
  if (!MayDrag(data)) return;
  RectTransform* handle = handleRect_.get();
  RectTransform* bar = ParentRect(handle);
  if (bar && ui::ContainsScreenPoint(handle, data.pressPosition)) {
    ui::RectPlacement hp = ui::PlacementOf(handle);
    ui::RectPlacement bp = ui::PlacementOf(bar);
    if (bp.scale.x != 0 && bp.scale.y != 0)
      offset_ = (data.pressPosition - hp.ToScreen(hp.size * 0.5f)) / bp.scale;
  }
}

void Scrollbar::OnDrag(PointerEventData& data) {
  if (!MayDrag(data)) return;
  RectTransform* bar = ParentRect(handleRect_.get());
  if (!bar) return;
  ui::RectPlacement p = ui::PlacementOf(bar);
  int a = AxisOf(direction_);
  std::optional<Vector2> local = p.ToLocal(data.position);
  // A handle filling the bar leaves no room, and the division below would be by zero. On a bar 100
  // long with size 0.2, room is 80; a pointer at 50 with no offset puts the edge at 40, so t is
  // 0.5.
  float room = p.size[a] * (1 - size_);
  if (!local || room <= 0) return;
  // Where the handle's lower edge would be with its centre under the pointer.
  float edge = (*local)[a] - offset_[a] - p.size[a] * size_ * 0.5f;
  float t = edge / room;
  SetValue(IsReversed(direction_) ? 1 - t : t);
}

}  // namespace engine
