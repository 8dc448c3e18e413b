/*
 * Hooks one ad call, supplied by the subclass, onto the buttons and toggles present at start.
 */
#include "host/binding/BlanketAdBinder.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "host/Zelk_KuoZhan.h"

void BlanketAdBinder::EditorDefaults() {
  Zelk_KuoZhan::Zero(transform());
  gameObject()->SetName(std::string(objectName()));
}

void BlanketAdBinder::Start() {
  void (*ad)() = adCall();
  for (engine::GameObject* go : engine::Engine::Get().AllSceneObjects()) {
    if (auto* b = go->GetComponent<engine::Button>()) b->onClick.AddListener(ad);
    // The lambda drops the bool, which ad cannot take; a SetIsOn from code can trigger it too.
    if (auto* t = go->GetComponent<engine::Toggle>())
      t->onValueChanged.AddListener([ad](bool) { ad(); });
  }
}
