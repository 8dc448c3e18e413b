/*
 * Shows the referenced home panel when Escape is released; an empty reference is skipped.
 */
#include "content/menu/HomeOnBackKey.h"

#include "engine/core/Input.h"

namespace content::menu {

void HomeOnBackKey::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape))
    if (engine::GameObject* h = home.get()) h->SetActive(true);
}

}  // namespace content::menu
