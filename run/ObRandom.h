#pragma once
// Decides once per spawned segment which of its coin rows and power-ups show, and shows its
// row of air coins while the player flies at the ceiling nearby. The parts every obstacle
// segment has alike (its floor, its row of air coins, its list of pickups) are copied from
// shared templates as the segment is laid, rather than kept in the template of every design.
#include <vector>

#include "engine/core/GameObject.h"

class ObRandom : public engine::Behaviour {
 public:
  // Pooled: a segment spawned ahead copies them.
  engine::PooledVector<engine::Ref<engine::GameObject>> coinLine;
  engine::PooledVector<engine::Ref<engine::GameObject>> powerUp;
  engine::Ref<engine::GameObject> airCoin;
  engine::Ref<engine::Transform> tPlayer;
  // The shared templates: copied under the segment when it wakes (the pickups, inactive, at
  // pickupAt, one copy a kind: a kind listed twice is the same pickup, drawn twice as often).
  engine::Ref<engine::GameObject> floorPart, airCoinPart;
  engine::PooledVector<engine::Ref<engine::GameObject>> pickupParts;
  engine::Vector3 pickupAt{0, 0, 0};

  void Awake() override;
  void Start() override;
  void Update() override;
};
