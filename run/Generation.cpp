/*
 * Keeps two rows of scenery, buildings and obstacle segments, laid out ahead of the runner. Start
 * places the player and fills both rows; Update then drops a row's front piece once the runner is
 * far enough from it and lays a new one behind the last. Without an object tagged "Player" the
 * rows are laid but never recycled.
 */
#include "run/Generation.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "run/Controller.h"

engine::Ref<engine::GameObject> Generation::Pick(
    const std::vector<engine::Ref<engine::GameObject>>& from) {
  // Spawn accepts the null and lays nothing.
  if (from.empty()) return nullptr;
  return from[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())))];
}

engine::Ref<engine::GameObject> Generation::PickObstacle(float z) {
  // The picker's index is used directly in obstraclePrefs, so both lists must match one for one;
  // otherwise the choice is a plain random one.
  if (obstraclePicker.tiers.size() != obstraclePrefs.size()) return Pick(obstraclePrefs);
  // A segment is laid a few ahead of the runner: by the time it gets there the run may have been
  // raised once more.
  const float speed = std::min(Controller::speed + Controller::kSpeedRaise, Controller::kTopSpeed);
  const int i = obstraclePicker.Next(z - startPosition.z, speed);
  return i < 0 ? nullptr : obstraclePrefs[static_cast<size_t>(i)];
}

engine::Transform* Generation::Spawn(const engine::Ref<engine::GameObject>& prefab,
                                     engine::Vector3 at) {
  if (!prefab) return nullptr;
  engine::GameObject* go = engine::Instantiate(prefab.get(), at, engine::math::Identity());
  return go ? go->transform() : nullptr;
}

void Generation::Start() {
  engine::GameObject* player = engine::GameObject::FindWithTag("Player");
  tPlayer = player ? player->transform() : nullptr;
  if (tPlayer) tPlayer->SetPosition(startPosition);
  // A new sequence of designs each run, drawn from the game's random source.
  if (!obstraclePicker.tiers.empty())
    obstraclePicker.Seed(static_cast<uint64_t>(engine::Random::Range(0, 0x7fffffff)));
  for (int i = 0; i < 7; ++i) {
    float z = startPosition.z + static_cast<float>(i) * buildLength;
    if (auto* t = Spawn(Pick(buildPrefs), {newPosition.x, newPosition.y, z}))
      buildings.push_back(t);
  }
  for (int i = 0; i < 4; ++i) {
    float z = startPosition.z + static_cast<float>(i) * obstracleLength;
    // The first two segments are plain floor, so the first drawn one lies two lengths past the
    // start.
    auto prefab = i < 2 ? floorPref : PickObstacle(z);
    if (i < 2) obstraclePicker.Forget();
    if (auto* t = Spawn(prefab, {newPositionOb.x, newPositionOb.y, z})) obstracles.push_back(t);
  }
}

void Generation::Recycle(Row& row, float length, float threshold, bool obstacles) {
  if (row.empty() || !tPlayer) return;
  engine::Transform* first = row.front().get();
  engine::Transform* last = row.back().get();
  // Sweeps out pieces destroyed elsewhere; recycling resumes on a later frame.
  if (!first || !last) {
    row.remove_if([](const engine::Ref<engine::Transform>& t) { return !t; });
    return;
  }
  if (engine::math::Distance(tPlayer->position(), first->position()) <= threshold) return;
  // Read before the front piece goes, since in a row of one it is also the last. Building from the
  // last piece keeps the spacing exact, however far the runner has moved on.
  float z = last->localPosition().z + length;
  row.pop_front();
  engine::Destroy(first->gameObject());
  if (auto* t = Spawn(obstacles ? PickObstacle(z) : Pick(buildPrefs), {0, 0, z})) row.push_back(t);
}

void Generation::Update() {
  Recycle(buildings, buildLength, 2 * buildLength, false);
  Recycle(obstracles, obstracleLength, obstracleLength, true);
}

void Generation::LateUpdate() {
  // A target of 55 or more becomes 60; lower ones, such as 30, are left alone.
  if (engine::Time::targetFrameRate() + 5 >= 60) engine::Time::SetTargetFrameRate(60);
}
