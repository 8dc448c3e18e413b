#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

// Clears obstacles out of the way while the revive shield runs.
class ignoreColl : public engine::Behaviour {
 public:
  void OnTriggerStay(engine::Collider& other) override;
};
