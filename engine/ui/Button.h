#pragma once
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
