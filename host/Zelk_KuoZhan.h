#pragma once
#include "engine/core/Transform.h"

// Shared helpers of the shell.
class Zelk_KuoZhan {
 public:
  // World position and rotation angles zero, local scale one; returns the same transform.
  static engine::Transform* Zero(engine::Transform* t_transform) {
    t_transform->SetPosition({0, 0, 0});
    t_transform->SetEulerAngles({0, 0, 0});
    t_transform->SetLocalScale({1, 1, 1});
    return t_transform;
  }
};
