#pragma once
// Lets scene controls show and hide an object by name of an operation, the way scene data
// switches panels.
// Called from the event system's pointer step (or by name); main thread; nothing fails.
#include "engine/core/GameObject.h"

namespace engine {

class ActiveSwitch : public Behaviour {
 public:
  Ref<GameObject> target;  // empty: this object
  void Show() { Target()->SetActive(true); }
  void Hide() { Target()->SetActive(false); }
  void Switch() { Target()->SetActive(!Target()->activeSelf()); }
  LANERUNNER_OPERATIONS(ActiveSwitch, Show, Hide, Switch)

 private:
  GameObject* Target() { return target ? target.get() : gameObject(); }
};

}  // namespace engine
