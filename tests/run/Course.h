#pragma once
// The runner on a long floor at a held speed, with the desktop host taking its calls: solid
// blocks placed by hand, swipes of the primary pointer as a finger makes them, and a check in
// every frame that the runner is never inside a block while alive.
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
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "sim/DesktopHost.h"
#include "tests/run/RunnerOnFloor.h"

namespace runtest {

using engine::GameObject;
using engine::Vector3;

inline constexpr float kLaneWidth = 1.8f;
// How deep a capsule may reach into a block: what the sweeps leave and rounding.
inline constexpr float kTolerance = 0.03f;

struct Box {
  Vector3 lo, hi;
};

// One runner on a long floor at a held speed, with the desktop host taking its calls.
class Course {
 public:
  explicit Course(float speed) {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    host_ = std::make_shared<sim::DesktopHost>();
    engine::HostBridge::SetActivity(host_);
    Controller::iJump = false;
    GameControll::pause = GameControll::SaveMe = false;
    runtest::RunnerOnFloor r;
    r.Build(engine, 12);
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
    blocks_.push_back({b, {lo, hi}});
    return b;
  }
  GameObject* Train(float lane, float face, float length = 40) {
    return Block({lane - kLaneWidth / 2, 0, face}, {lane + kLaneWidth / 2, 4.5f, face + length});
  }
  GameObject* Low(float lane, float face) {
    return Block({lane - kLaneWidth / 2, 0, face}, {lane + kLaneWidth / 2, 1.6f, face + 1.5f});
  }
  GameObject* Bar(float lane, float face) {
    return Block({lane - kLaneWidth / 2, 1.3f, face}, {lane + kLaneWidth / 2, 4.6f, face + 0.8f});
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
    Vector3 p = player->transform()->position() + cc->center();
    Box me{p - Vector3(cc->radius(), cc->height() / 2, cc->radius()),
           p + Vector3(cc->radius(), cc->height() / 2, cc->radius())};
    float deepest = 0;
    for (auto& [go, box] : blocks_) {
      if (!go || !go->activeInHierarchy()) continue;
      float depth = 1e9f;
      for (int a = 0; a < 3; ++a)
        depth = std::min(depth, std::min(me.hi[a], box.hi[a]) - std::max(me.lo[a], box.lo[a]));
      deepest = std::max(deepest, depth);
    }
    return deepest;
  }

  // Runs frames until the runner dies, passes z, or the seconds are up; act runs before each
  // frame. Fails the test if the runner is ever inside a block while alive.
  void Drive(float untilZ, double seconds, const std::function<void()>& act = {}) {
    double end = engine::Time::time() + seconds;
    while (engine::Time::time() < end && !Controller::iDie && z() < untilZ) {
      if (act) act();
      if (!pointer_.empty()) {
        engine.input().Queue(pointer_.front());
        pointer_.erase(pointer_.begin());
      }
      engine.Step();
      float inside = Penetration();
      if (!Controller::iDie && inside > kTolerance) {
        ADD_FAILURE() << "alive inside a block, " << inside << " deep, at z " << z() << " y "
                      << feet();
        return;
      }
    }
  }

  int Calls(const std::string& method) {
    int n = 0;
    for (auto& call : host_->TakeCalls()) n += call.method == method;
    return n;
  }

  engine::Engine engine;
  engine::ScopedLogCapture log;
  GameObject* player = nullptr;
  Controller* c = nullptr;
  engine::CharacterController* cc = nullptr;

 private:
  std::shared_ptr<sim::DesktopHost> host_;
  std::vector<engine::InputEvent> pointer_;
  struct Placed {
    engine::Ref<GameObject> go;
    Box box;
  };
  std::vector<Placed> blocks_;
};

}  // namespace runtest
