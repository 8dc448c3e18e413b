#pragma once
#include "engine/core/GameObject.h"

// Spins its object about its own axes, degrees per second.
class FX_Die : public engine::Behaviour {
 public:
  engine::Vector3 rotation{0, 0, 0};
  void Update() override;
};
