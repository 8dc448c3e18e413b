/*
 * Holds an on/off state and shows it through the graphic's alpha; clicks and code both change it
 * through Set.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowState();
}

void Toggle::OnEnable() { ShowState(); }

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Set(bool value, bool notify) {
  // Setting the current state again neither redraws nor notifies.
  if (isOn_ == value) return;
  isOn_ = value;
  ShowState();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic_.get()) g->SetCanvasAlpha(isOn_ ? 1.f : 0.f);
}

}  // namespace engine
