/*
 * Tracks the left-button press on a control and moves the selection to it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

// Otherwise a control disabled while held could come back still marked as pressed.
void Selectable::OnDisable() { pointerDown_ = false; }

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  // A non-interactable control does not take the selection, yet still records the press.
  if (IsInteractable())
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
}

}  // namespace engine
