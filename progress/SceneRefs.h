#pragma once
// Changes through scene references that a scene may leave unset: an unset one changes nothing.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

inline void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.get()) t->SetText(std::move(value));
}
