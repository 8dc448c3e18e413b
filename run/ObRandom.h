#pragma once
// Decides once per spawned segment which of its coin rows and power-ups show, and shows its
// row of air coins while the player flies at the ceiling nearby.
#include <vector>

#include "engine/core/GameObject.h"

class ObRandom : public engine::Behaviour {
 public:
  // Pooled: a segment spawned ahead copies them.
  engine::PooledVector<engine::Ref<engine::GameObject>> coinLine;
  engine::PooledVector<engine::Ref<engine::GameObject>> powerUp;
  engine::Ref<engine::GameObject> airCoin;
  engine::Ref<engine::Transform> tPlayer;

  void Start() override;
  void Update() override;
};
