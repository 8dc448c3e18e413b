// One physics step of a run: the player (a character controller with a magnet sphere and a
// small pickup box as child triggers) among 300 static colliders of track, blocks and coins.
// Per step: the lane easing places the player, three short rays look around it, one Move
// falls and runs forward, and the physics step finds and dispatches trigger contacts. The
// module's step is called directly, so none of the engine's other frame work is counted.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Vector3;

constexpr float kLanes[3] = {-2, 0, 2};
constexpr float kTrackLength = 150;

class CoinCounter : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    if (other.CompareTag("Coin")) ++coins;
  }
  int coins = 0;
};

void AddBox(const char* tag, const Vector3& position, const Vector3& size, bool trigger) {
  auto* go = GameObject::Create(tag);
  go->SetTag(tag);
  go->transform()->SetPosition(position);
  go->AddComponent<BoxCollider>(size)->SetIsTrigger(trigger);
}

// 60 ground tiles, 80 blocks on the side lanes and 160 coins over all three lanes.
void BuildTrack() {
  for (int i = 0; i < 60; ++i) AddBox("Ground", {0, -0.5f, i * 2.5f + 1.25f}, {6, 1, 2.5f}, false);
  for (int i = 0; i < 80; ++i)
    AddBox("Block", {kLanes[i % 2 == 0 ? 0 : 2], 1, 4 + i * 1.8f}, {1.5f, 2, 1}, false);
  for (int i = 0; i < 160; ++i)
    AddBox("Coin", {kLanes[i % 3], 1, 2 + i * 0.9f}, {0.5f, 0.5f, 0.2f}, true);
}

void BM_RunnerPhysicsStep(benchmark::State& state) {
  engine::Engine engine;
  BuildTrack();
  auto* player = GameObject::Create("Player");
  player->transform()->SetPosition({0, 1.08f, 2});
  auto* cc = player->AddComponent<engine::CharacterController>();
  auto* counter = player->AddComponent<CoinCounter>();
  auto* magnet = GameObject::Create("Magnet", player->transform());
  magnet->AddComponent<engine::SphereCollider>(3.f)->SetIsTrigger(true);
  auto* pickup = GameObject::Create("Pickup", player->transform());
  pickup->transform()->SetLocalPosition({0, 0.6f, 0.3f});
  pickup->AddComponent<BoxCollider>(Vector3(0.4f))->SetIsTrigger(true);
  auto& world = engine.module<engine::PhysicsWorld>();

  engine::RaycastHit hit;
  int hits = 0;
  for (auto _ : state) {
    Vector3 p = player->transform()->position();
    if (p.z > kTrackLength - 10) p.z = 2;  // back to the start of the track
    player->transform()->SetPosition(p);
    for (Vector3 dir : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1)})
      hits += engine::Physics::Raycast(p, dir, hit, 0.5f) ? 1 : 0;
    benchmark::DoNotOptimize(cc->Move({0, -2, 0.33f}));
    world.PhysicsStep();
  }
  state.counters["colliders"] = double(world.colliderCount());
  state.counters["coins/step"] =
      benchmark::Counter(counter->coins, benchmark::Counter::kAvgIterations);
  state.counters["ray hits/step"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunnerPhysicsStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
