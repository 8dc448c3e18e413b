#pragma once
// Calls the host's end-of-run ad each time its object is shown.
#include "engine/core/GameObject.h"
#include "host/calls/ZelkADManager.h"

class ShowADOnFinish : public engine::Behaviour {
 public:
  void OnEnable() override { ZelkADManager::ShowADOnFinish(); }
};
