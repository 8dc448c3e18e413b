#pragma once
// Buttons: raise onClick when a press is released over them, from the event system's pointer
// step right after input. Main thread. A click on an inactive or non-interactable button does
// nothing; a call it cannot make is logged (UIEvent.h).
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Raises onClick when a press is released over it, while it is interactable and active.
class Button : public Selectable {
 public:
  Button() = default;
  Button(const Button&) = default;

  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
