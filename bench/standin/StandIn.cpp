// The stand-in player on the real track at held speeds, watched as a demanding tester watches a
// run: for every seed and speed one run of up to the given time, without revives. Prints, per
// speed, how many runs the stand-in kept alive, how far the others got, and the faults a player
// must never meet: a runner alive and standing still (frozen: less than half a unit in a
// second), alive inside a block, forward runs checked for a frame or more without a death after
// them (stalls: the camera follows z, so the world stutters), and lane changes started by the
// side rays in every physics step (each one a host call). With --ramp, runs at the game's own
// speed ramp (10 at the start, raised as the distance doubles) come first; with --each, a line
// a run says where it ended: the obstacle design, the place along its segment, the design before.
//   standin [--first-seed 1] [--last-seed 30] [--speeds 10,16,22,30,38] [--ramp] [--seconds 300]
//           [--each]
// Exit status 0 when no run froze and none was alive inside a block, 1 otherwise.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Content.h"
#include "content/track/Designs.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "run/Controller.h"
#include "run/Generation.h"
#include "run/ResetRunState.h"
#include "sim/Autopilot.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Takes every call and answers none, counting the in-play ad calls of each second of play.
class CountingHost : public engine::HostActivity {
 public:
  bool HasMethod(std::string_view) const override { return true; }
  void Invoke(std::string_view method, const std::vector<std::string>&) override {
    if (method == "ShowADOnPlay") ++onPlay;
  }
  long onPlay = 0;
};

// How far the runner's capsule reaches into the deepest solid block near it.
float DeepestBlock(const engine::CharacterController& cc) {
  const Vector3 c = cc.transform()->position() + cc.center();
  float deepest = 0;
  for (engine::Collider* other : engine::Physics::OverlapSphere(c, cc.height()))
    if (other->CompareTag("Blocks") && !other->isTrigger())
      deepest = std::max(deepest, engine::Physics::PenetrationDepth(cc, *other));
  return deepest;
}

constexpr float kInside = 0.03f;      // deeper than the sweeps leave and rounding
constexpr float kStallShare = 0.5f;   // of the forward run the speed asks for
constexpr int kDeathAfterStall = 30;  // frames: a check this close before a death is the death
constexpr int kFrozenFrames = 60;     // a second
constexpr float kFrozenDistance = 0.5f;
constexpr long kStormCalls = 20;  // in-play ad calls in one second: no player swipes that fast

struct Run {
  bool died = false, frozen = false;
  float distance = 0;  // along z from the start
  int stalls = 0, insideFrames = 0, stormSeconds = 0;
  float deepest = 0;
  Vector3 at{0, 0, 0};  // where it died or froze
  std::string design;   // the obstacle segment it ended in, and how far along it
};

std::string DesignName(const GameObject* seg) {
  std::string name = seg->name();
  if (name.rfind("Obstacle", 0) == 0) {
    const size_t i = std::stoul(name.substr(8));
    if (i < content::Designs().size()) name = content::Designs()[i].name;
  }
  return name;
}

// Follows the obstacle segments the runner passes through, so that a run's end can name the
// design it ended in, how far along it, and the design before it: what the runner meets at a
// segment's start depends on where the one before left it.
class Segments {
 public:
  // The segment left behind may be gone by the time the runner is in the next one, so its name
  // is taken as the runner enters it.
  void Follow(const Vector3& p) {
    const GameObject* in = At(p);
    if (in == current_) return;
    if (current_) before_ = std::move(name_);
    current_ = in;
    name_ = in ? DesignName(in) : "";
  }
  std::string Describe(const Vector3& p) {
    Follow(p);
    if (!current_) return "";
    char at[32];
    std::snprintf(at, sizeof at, " at %.1f", p.z - current_->transform()->position().z);
    return name_ + at + (before_.empty() ? "" : " after " + before_);
  }

 private:
  const GameObject* At(const Vector3& p) {
    GameObject* go = GameObject::Find("Generation");
    auto* gen = go ? go->GetComponent<Generation>() : nullptr;
    if (!gen) return nullptr;
    for (const auto& seg : gen->obstracles) {
      const float along = p.z - seg->position().z;
      if (along >= 0 && along < gen->obstracleLength) return seg->gameObject();
    }
    return nullptr;
  }
  const GameObject* current_ = nullptr;
  std::string name_, before_;
};

Run Play(uint64_t seed, float speed, double seconds) {
  engine::Engine engine(engine::EngineConfig{.seed = seed});
  ResetRunState();
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  auto host = std::make_shared<CountingHost>();
  engine::HostBridge::SetActivity(host);
  content::RegisterAll();
  engine::SceneManager::LoadScene("main");
  engine.RunFrames(2);
  GameObject* player = GameObject::FindWithTag("Player");
  auto* c = player->GetComponent<Controller>();
  auto* cc = player->GetComponent<engine::CharacterController>();
  if (speed > 0) {
    Controller::speed = speed;
    c->speedAddDistance = 1e30f;  // held for the whole run
  }
  engine.module<sim::Autopilot>().SetEnabled(true);

  Run run;
  const float startZ = player->transform()->position().z;
  const auto frames = static_cast<long>(seconds * 60);
  std::deque<float> recentZ;
  int sinceStall = -1;  // frames since an unconfirmed stall began
  long callsAtSecond = 0;
  Segments segments;
  for (long f = 0; f < frames; ++f) {
    const float z0 = player->transform()->position().z;
    engine.Step();
    const Vector3 p = player->transform()->position();
    segments.Follow(p);
    if (Controller::iDie) {
      run.died = true;
      run.at = p;
      run.design = segments.Describe(p);
      break;
    }
    const float dt = engine::Time::deltaTime();
    const float asked = Controller::speed * 2 * (Controller::iFly ? 2.f : 1.f) * dt;
    if (!GameControll::pause && dt > 0 && p.z - z0 < asked * kStallShare && sinceStall < 0)
      sinceStall = 0;
    else if (sinceStall >= 0 && ++sinceStall >= kDeathAfterStall) {
      ++run.stalls;
      sinceStall = -1;
    }
    const float depth = DeepestBlock(*cc);
    run.deepest = std::max(run.deepest, depth);
    if (depth > kInside) ++run.insideFrames;
    if ((f + 1) % 60 == 0) {
      if (host->onPlay - callsAtSecond > kStormCalls) ++run.stormSeconds;
      callsAtSecond = host->onPlay;
    }
    recentZ.push_back(p.z);
    if (recentZ.size() > kFrozenFrames) {
      recentZ.pop_front();
      if (!GameControll::pause && recentZ.back() - recentZ.front() < kFrozenDistance) {
        run.frozen = true;
        run.at = p;
        run.design = segments.Describe(p);
        break;
      }
    }
  }
  run.distance = player->transform()->position().z - startZ;
  engine::HostBridge::SetActivity(nullptr);
  return run;
}

std::string Speed(float speed) {
  if (speed <= 0) return "ramp";
  char out[16];
  std::snprintf(out, sizeof out, "%g", speed);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"The stand-in player on the real track at held speeds"};
  int first = 1, last = 30;
  std::vector<float> speeds{10, 16, 22, 30, 38};
  double seconds = 300;
  bool each = false, ramp = false;
  cli.add_option("--first-seed", first, "first seed")->check(CLI::NonNegativeNumber);
  cli.add_option("--last-seed", last, "last seed")->check(CLI::NonNegativeNumber);
  cli.add_option("--speeds", speeds, "run speeds (10 at a run's start, 38 at most)")
      ->delimiter(',')
      ->check(CLI::Range(1.f, 38.f));
  cli.add_option("--seconds", seconds, "game time of each run")->check(CLI::PositiveNumber);
  cli.add_flag("--ramp", ramp, "runs at the game's own speed ramp too, first");
  cli.add_flag("--each", each, "a line for every run");
  CLI11_PARSE(cli, argc, argv);
  if (ramp) speeds.insert(speeds.begin(), 0);  // 0: the game's ramp
  if (first > last) {
    std::fprintf(stderr, "standin: --first-seed %d is after --last-seed %d\n", first, last);
    return 2;
  }

  int status = 0;
  std::printf("%d seeds, %.0f s a run\n", last - first + 1, seconds);
  std::printf(
      "speed  alive  died  frozen  median distance  stalls  inside (frames)  side-ray storms "
      "(s)\n");
  for (float speed : speeds) {
    int alive = 0, died = 0, frozen = 0, stalls = 0, inside = 0, storms = 0;
    std::vector<float> distances;
    for (int seed = first; seed <= last; ++seed) {
      Run r = Play(static_cast<uint64_t>(seed), speed, seconds);
      died += r.died;
      frozen += r.frozen;
      alive += !r.died && !r.frozen;
      stalls += r.stalls;
      inside += r.insideFrames;
      storms += r.stormSeconds;
      distances.push_back(r.distance);
      if (each)
        std::printf(
            "  seed %d speed %s: %s at z %.2f y %.2f x %.2f%s%s, %.0f units, %d stalls, "
            "%d frames inside (%.3f deep), %d storm seconds\n",
            seed, Speed(speed).c_str(),
            r.died     ? "died"
            : r.frozen ? "FROZE"
                       : "alive",
            r.at.z, r.at.y, r.at.x, r.design.empty() ? "" : ", in ", r.design.c_str(), r.distance,
            r.stalls, r.insideFrames, r.deepest, r.stormSeconds);
    }
    std::sort(distances.begin(), distances.end());
    std::printf("%5s  %5d  %4d  %6d  %15.0f  %6d  %15d  %19d\n", Speed(speed).c_str(), alive, died,
                frozen, distances[distances.size() / 2], stalls, inside, storms);
    if (frozen || inside) status = 1;
  }
  return status;
}
