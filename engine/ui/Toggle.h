#pragma once
// Toggles: an on/off switch flipped by a click in the event system's pointer step, or by code.
// Main thread. A click on an inactive or non-interactable toggle does nothing; a call it cannot
// make is logged (UIEvent.h).
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// An on/off switch. A click flips it; onValueChanged reports every change of the value,
// whether a click or code made it.
class Toggle : public Selectable {
 public:
  Toggle() = default;
  Toggle(const Toggle&) = default;

  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  // The check mark: shown while on, hidden (alpha 0) while off.
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& data) override;

 private:
  void Set(bool value, bool notify);
  void ShowState();
  bool isOn_ = false;
  Ref<Graphic> graphic_;
};

}  // namespace engine
