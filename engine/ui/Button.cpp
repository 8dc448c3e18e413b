/*
 * Narrows the pointer step's clicks to left-button ones before raising onClick.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
