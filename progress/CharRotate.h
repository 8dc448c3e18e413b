#pragma once
// Turns the shop's preview runner by a horizontal drag: the first direction of a drag keeps
// it turning until the finger lifts. With the shop closed the preview faces the camera.
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

class CharRotate : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Player;  // the preview's transform
  engine::Touch initialTouch;
  float deltaX = 0;
  float distance = 0;
  bool hasSwiped = false;

  void Update() override;
};
