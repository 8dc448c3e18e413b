#pragma once
// The runner on a long floor at a held speed, with the desktop host taking its calls: solid
// blocks placed by hand, swipes of the primary pointer as a finger makes them, and checks in
// every frame that the runner is never inside a block, nor standing still, while alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "sim/DesktopHost.h"
#include "tests/run/RunnerOnFloor.h"

namespace runtest {

using engine::GameObject;
using engine::Vector3;

inline constexpr float kLaneWidth = 1.8f;
// How far the runner's capsule reaches from its axis, its skin included.
inline constexpr float kCapsuleReach = 0.43f;
inline constexpr float kBarDepth = 0.8f;  // along z
// How deep a capsule may reach into a block: what the sweeps leave and rounding.
inline constexpr float kTolerance = 0.03f;

// One runner on a long floor at a held speed, with the desktop host taking its calls.
class Course {
 public:
  // startZ: where the runner starts (a run's track lies 99,000 units out).
  explicit Course(float speed, float startZ = 0) {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    host_ = std::make_shared<sim::DesktopHost>();
    engine::HostBridge::SetActivity(host_);
    Controller::iJump = false;
    GameControll::pause = GameControll::SaveMe = false;
    runtest::RunnerOnFloor r;
    r.Build(engine, 12, startZ);
    player = r.player;
    c = r.c;
    cc = r.cc;
    Controller::speed = speed;
    c->speedAddDistance = 1e9f;  // held: no raise during the case
  }
  ~Course() {
    engine::HostBridge::SetActivity(nullptr);
    GameControll::SaveMe = false;
    Controller::iDie = false;
  }

  // A solid block tagged "Blocks" from lo to hi.
  GameObject* Block(Vector3 lo, Vector3 hi) {
    auto* b = GameObject::Create("Block");
    b->SetTag("Blocks");
    b->transform()->SetPosition((lo + hi) * 0.5f);
    b->AddComponent<engine::BoxCollider>(hi - lo);
    blocks_.emplace_back(b);
    return b;
  }
  GameObject* Train(float lane, float face, float length = 40) {
    return Block({lane - kLaneWidth / 2, 0, face}, {lane + kLaneWidth / 2, 4.5f, face + length});
  }
  GameObject* Low(float lane, float face) {
    return Block({lane - kLaneWidth / 2, 0, face}, {lane + kLaneWidth / 2, 1.6f, face + 1.5f});
  }
  GameObject* Bar(float lane, float face) {
    return Block({lane - kLaneWidth / 2, 1.3f, face},
                 {lane + kLaneWidth / 2, 4.6f, face + kBarDepth});
  }

  // A coin's trigger sphere (radius 0.7, as the track lays them) centred at p: nothing solid.
  GameObject* Coin(Vector3 p) {
    auto* coin = GameObject::Create("Coin");
    coin->transform()->SetPosition(p);
    coin->AddComponent<engine::SphereCollider>(0.7f)->SetIsTrigger(true);
    return coin;
  }

  // A swipe of the primary pointer as a finger makes it: press now, the move that the game
  // recognises in the next frame, release in the one after. A swipe asked for while one is
  // under way follows it.
  enum class Way { Up, Down, Left };
  void Swipe(Way way) {
    using Kind = engine::InputEvent::Kind;
    const engine::Vector2 from{640, 360};
    const engine::Vector2 by = way == Way::Up     ? engine::Vector2{0, 180}
                               : way == Way::Down ? engine::Vector2{0, -180}
                                                  : engine::Vector2{-320, 0};
    pointer_.push_back({Kind::PointerDown, from});
    pointer_.push_back({Kind::PointerMove, from + by});
    pointer_.push_back({Kind::PointerUp, from + by});
  }
  // One frame before the swipe's action, since the press comes a frame ahead of it.
  float SwipeLead() const { return forward() / 60; }

  float z() const { return player->transform()->position().z; }
  float feet() const { return player->transform()->position().y; }
  float front() const { return z() + cc->radius(); }
  float forward() const { return Controller::speed * 2; }  // world units a second

  // How far the capsule reaches into the deepest active block now.
  float Penetration() const {
    float deepest = 0;
    for (const engine::Ref<GameObject>& go : blocks_)
      if (go && go->activeInHierarchy())
        deepest = std::max(deepest, engine::Physics::PenetrationDepth(
                                        *cc, *go->GetComponent<engine::BoxCollider>()));
    return deepest;
  }

  // Runs frames until the runner dies, passes z, or the seconds are up; act runs before each
  // frame. Fails the test if the runner is ever inside a block while alive, or alive and not
  // running on (the revive shield may hold it at a face). Counts the frames in which the living
  // runner went on at less than half its speed, the last half second before a death aside
  // (those are the face that killed it): stalls.
  void Drive(float untilZ, double seconds, const std::function<void()>& act = {}) {
    double end = engine::Time::time() + seconds;
    std::vector<double> slow;
    int still = 0;
    while (engine::Time::time() < end && !Controller::iDie && z() < untilZ) {
      if (act) act();
      if (!pointer_.empty()) {
        engine.input().Queue(pointer_.front());
        pointer_.erase(pointer_.begin());
      }
      const float before = z();
      engine.Step();
      if (Controller::iDie) {
        std::erase_if(slow, [](double t) { return t > engine::Time::time() - 0.5; });
        break;
      }
      float inside = Penetration();
      if (inside > kTolerance) {
        ADD_FAILURE() << "alive inside a block, " << inside << " deep, at z " << z() << " y "
                      << feet();
        return;
      }
      const float asked = forward() * engine::Time::deltaTime();
      if (z() - before < asked / 2) slow.push_back(engine::Time::time());
      still = z() - before < asked / 10 && !GameControll::SaveMe ? still + 1 : 0;
      if (still >= kStillFrames) {
        ADD_FAILURE() << "alive and still at z " << z() << " y " << feet() << " x "
                      << player->transform()->position().x;
        return;
      }
    }
    stalls += static_cast<int>(slow.size());
  }

  int Calls(const std::string& method) {
    int n = 0;
    for (auto& call : host_->TakeCalls()) n += call.method == method;
    return n;
  }

  static constexpr int kStillFrames = 12;  // a fifth of a second

  engine::Engine engine;
  engine::ScopedLogCapture log;
  int stalls = 0;  // over every Drive so far
  GameObject* player = nullptr;
  Controller* c = nullptr;
  engine::CharacterController* cc = nullptr;

 private:
  std::shared_ptr<sim::DesktopHost> host_;
  std::vector<engine::InputEvent> pointer_;
  std::vector<engine::Ref<GameObject>> blocks_;
};

}  // namespace runtest
