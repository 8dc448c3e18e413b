#pragma once
// Starts a coin's spin when it comes near.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

class CoinRotation : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
