#pragma once
#include "engine/core/GameObject.h"

// Destroys its object a while after it starts (spawned effects).
class DestroyEffect : public engine::Behaviour {
 public:
  float time = 0;
  void Start() override { engine::Destroy(gameObject(), time); }
};
