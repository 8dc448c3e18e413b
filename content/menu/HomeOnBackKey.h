#pragma once
// Brings the home panel back once the back key is let go: while it is held, the menu closes
// its panels, the home panel among them.
#include "engine/core/GameObject.h"

namespace content::menu {

class HomeOnBackKey : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> home;
  void Update() override;
};

}  // namespace content::menu
