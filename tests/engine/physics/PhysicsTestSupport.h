#pragma once
// Scene helpers for the physics tests: colliders made in one call, and a behaviour that
// writes down the trigger events its object receives, with the physics step they came in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using engine::BoxCollider;
using engine::CharacterController;
using engine::Collider;
using engine::GameObject;
using engine::Vector3;

// Counts fixed steps; made first, so its count is current when physics runs in a step.
class StepClock : public engine::Behaviour {
 public:
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};

class TriggerLog : public engine::Behaviour {
 public:
  struct Entry {
    std::string kind;
    std::string other;
    int step;
    bool operator==(const Entry&) const = default;
  };
  explicit TriggerLog(StepClock* clock = nullptr) : clock_(clock) {}

  void OnTriggerEnter(Collider& other) override { Record("Enter", other); }
  void OnTriggerStay(Collider& other) override { Record("Stay", other); }
  void OnTriggerExit(Collider& other) override { Record("Exit", other); }

  // "Enter", "Stay" and "Exit" with the other object's name, in order.
  std::vector<std::string> Kinds(const std::string& other = {}) const {
    std::vector<std::string> out;
    for (auto& e : entries)
      if (other.empty() || e.other == other) out.push_back(e.kind);
    return out;
  }

  std::vector<Entry> entries;
  std::function<void(const std::string& kind, Collider& other)> react;

 private:
  void Record(const char* kind, Collider& other) {
    entries.push_back({kind, other.name(), clock_ ? clock_->steps : -1});
    if (react) react(kind, other);
  }
  engine::Ref<StepClock> clock_;
};

// An engine with a step clock. Tests that build one scene per table row make one each.
class PhysicsScene {
 public:
  PhysicsScene() { clock = GameObject::Create("clock")->AddComponent<StepClock>(); }

  static GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size,
                         bool trigger = false) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>(size);
    box->SetIsTrigger(trigger);
    return go;
  }

  // Runs frames until n more fixed steps (each with its physics step) have happened.
  void RunSteps(int n) {
    int target = clock->steps + n;
    while (clock->steps < target) engine.Step();
  }

  engine::PhysicsWorld& world() { return engine::Engine::Get().module<engine::PhysicsWorld>(); }

  engine::Engine engine;
  StepClock* clock;
};

class PhysicsTest : public ::testing::Test, public PhysicsScene {};

// Collapses repeated entries: {"Enter", "Stay", "Stay", "Exit"} -> {"Enter", "Stay", "Exit"}.
inline std::vector<std::string> Runs(const std::vector<std::string>& kinds) {
  std::vector<std::string> out;
  for (auto& k : kinds)
    if (out.empty() || out.back() != k) out.push_back(k);
  return out;
}

}  // namespace physics_test
