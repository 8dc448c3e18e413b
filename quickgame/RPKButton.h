#pragma once
// A clickable object whose actions are chosen with the scene: a click runs them in order.
#include "engine/core/GameObject.h"
#include "engine/ui/UIEvent.h"

class RPKButton : public engine::Behaviour {
 public:
  RPKButton() = default;
  RPKButton(const RPKButton&) = default;

  engine::UIEvent<> OnClick;

  void OnPointerClick(engine::PointerEventData&) override { OnClick.Invoke(); }
};
