#pragma once
// Pulls coins towards the player while the magnet runs.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

class Magnet : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> magnetAbsorbPos;  // the point coins are pulled to
  bool isLoop = false;
  engine::Ref<engine::Collider> b;  // the coin being pulled

  void OnTriggerStay(engine::Collider& other) override;
  engine::Routine Pull();
  LANERUNNER_OPERATIONS(Magnet, Pull)
};
