#pragma once
// The endless track: two rows of segments (scenery and obstacles) kept ahead of the player.
// The nearest segment of a row is recycled to the far end once it has fallen far enough
// behind. Scenery is chosen uniformly; obstacle designs by the picker, by how far the new
// segment lies from the start (uniformly too when the picker is given no tiers).
#include <list>
#include <vector>

#include "engine/core/GameObject.h"
#include "run/ObstaclePicker.h"

class Generation : public engine::Behaviour {
 public:
  // A row of live segments, nearest first; pooled, as segments come and go all through a run.
  using Row = engine::PooledList<engine::Ref<engine::Transform>>;

  std::vector<engine::Ref<engine::GameObject>> buildPrefs;      // scenery templates
  std::vector<engine::Ref<engine::GameObject>> obstraclePrefs;  // obstacle templates
  engine::Ref<engine::GameObject> floorPref;                    // the empty floor
  Row buildings;
  Row obstracles;
  engine::Vector3 startPosition{0, 0, -99000};
  engine::Vector3 newPosition{0, 0, 0};
  engine::Vector3 newPositionOb{0, 0, 0};
  float buildLength = 37;
  float obstracleLength = 49.65f;
  engine::Ref<engine::Transform> tPlayer;
  ObstaclePicker obstraclePicker;  // its tiers: one for each of obstraclePrefs

  Generation() = default;
  // A copy lays its own rows.
  Generation(const Generation& o)
      : Behaviour(o),
        buildPrefs(o.buildPrefs),
        obstraclePrefs(o.obstraclePrefs),
        floorPref(o.floorPref),
        startPosition(o.startPosition),
        newPosition(o.newPosition),
        newPositionOb(o.newPositionOb),
        buildLength(o.buildLength),
        obstracleLength(o.obstracleLength),
        obstraclePicker(o.obstraclePicker) {}

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  engine::Transform* Spawn(const engine::Ref<engine::GameObject>& prefab, engine::Vector3 at);
  engine::Ref<engine::GameObject> Pick(const std::vector<engine::Ref<engine::GameObject>>& from);
  // The obstacle segment to place at z.
  engine::Ref<engine::GameObject> PickObstacle(float z);
  void Recycle(Row& row, float length, float threshold, bool obstacles);
};
