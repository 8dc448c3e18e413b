#pragma once
// The runner as the game builds it, on a floor of segment-sized tiles (50 units each, from 20
// units behind where it starts), three frames after its start. It starts at the origin, or as
// far out along z as a run's track begins.
#include "content/runner/Player.h"
#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "run/Controller.h"

namespace runtest {

struct RunnerOnFloor {
  engine::GameObject* player = nullptr;
  Controller* c = nullptr;
  engine::CharacterController* cc = nullptr;

  void Build(engine::Engine& engine, int tiles, float startZ = 0) {
    for (int i = 0; i < tiles; ++i) {
      auto* tile = engine::GameObject::Create("Floor");
      tile->transform()->SetPosition({0, -0.5f, startZ - 20 + 50.f * static_cast<float>(i) + 25});
      tile->AddComponent<engine::BoxCollider>(engine::Vector3(8, 1, 50));
    }
    player = content::BuildPlayer();
    player->transform()->SetPosition({0, 0, startZ});
    c = player->GetComponent<Controller>();
    cc = player->GetComponent<engine::CharacterController>();
    engine.RunFrames(3);
  }
};

}  // namespace runtest
