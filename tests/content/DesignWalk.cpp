#include "tests/content/DesignWalk.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "content/Content.h"
#include "content/runner/Player.h"
#include "content/track/Designs.h"
#include "content/track/Segments.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/host/HostBridge.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "sim/Autopilot.h"

namespace walk {

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kSegment = content::kObstacleLength;
// How far ahead of the runner's start the design's segment begins: room for the runner to
// settle into its speed before the point it enters at.
constexpr float kRunUp = 20;
// Where the segment before would have let the runner go, along the design's segment.
constexpr float kEntry = content::kZoneEnd - kSegment;
// Alive and not this much further along for this long: frozen (the slowest run covers 10 units
// in that time).
constexpr int kFrozenFrames = 30;
constexpr float kStillProgress = 0.5f;
// How deep the capsule may reach into a block: what the sweeps leave and rounding.
constexpr float kTolerance = 0.03f;
// A failed attempt asks for a swipe this many frames before its end at most, every kStep.
constexpr int kWindow = 60;
constexpr int kStep = 3;

// Has every method and answers none: the runner's ad calls cost nothing.
class QuietHost : public engine::HostActivity {
 public:
  bool HasMethod(std::string_view) const override { return true; }
  void Invoke(std::string_view, const std::vector<std::string>&) override {}
};

float DistanceToBox(Vector3 p, Vector3 half) {
  Vector3 out(std::max(std::abs(p.x) - half.x, 0.f), std::max(std::abs(p.y) - half.y, 0.f),
              std::max(std::abs(p.z) - half.z, 0.f));
  return glm::length(out);
}

// How deep the runner's capsule reaches into the deepest solid block near it (the ramps are
// tilted boxes, so the capsule's axis is taken into each box's own frame).
float DeepestBlock(GameObject* player, const engine::CharacterController* cc) {
  const Vector3 c = player->transform()->position() + cc->center();
  const float r = cc->radius();
  const Vector3 axis(0, std::max(0.f, cc->height() / 2 - r), 0);
  float deepest = 0;
  for (engine::Collider* other : engine::Physics::OverlapSphere(c, cc->height())) {
    auto* box = dynamic_cast<engine::BoxCollider*>(other);
    if (!box || !other->CompareTag("Blocks") || !other->gameObject()->activeInHierarchy()) continue;
    const engine::Transform* t = other->transform();
    const Vector3 a = t->InverseTransformPoint(c - axis), b = t->InverseTransformPoint(c + axis);
    const Vector3 half = box->size() * 0.5f;
    // The distance from a point of the axis to the box is convex along the axis.
    float lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
      float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (DistanceToBox(a + (b - a) * m1, half) < DistanceToBox(a + (b - a) * m2, half))
        hi = m2;
      else
        lo = m1;
    }
    deepest = std::max(deepest, r - DistanceToBox(a + (b - a) * lo, half));
  }
  return deepest;
}

// The block just ahead of the runner's rays, by name.
std::string BlockAhead(const Controller* c) {
  const auto& from = c->iRoll && c->raycastRoll ? c->raycastRoll : c->raycast;
  engine::RaycastHit hit;
  if (from && engine::Physics::Raycast(from->position(), {0, 0, 1}, hit, 1.5f) &&
      hit.collider->CompareTag("Blocks"))
    return hit.collider->gameObject()->name();
  return "";
}

}  // namespace

const char* Name(End end) {
  switch (end) {
    case End::Through:
      return "through";
    case End::Died:
      return "died";
    case End::Frozen:
      return "frozen";
    case End::Inside:
      return "inside a block";
    case End::OutOfTime:
      return "out of time";
  }
  return "";
}

const char* Name(Way way) {
  switch (way) {
    case Way::Left:
      return "left";
    case Way::Right:
      return "right";
    case Way::Up:
      return "up";
    case Way::Down:
      return "down";
  }
  return "";
}

std::string Describe(const std::vector<Move>& moves) {
  std::string out;
  for (const Move& m : moves)
    out += (out.empty() ? "" : ", ") + std::string(Name(m.way)) + " at " + std::to_string(m.frame);
  return out.empty() ? "no swipe" : out;
}

namespace {
Outcome Play(const Start& start, const std::vector<Move>& moves, bool standIn) {
  engine::Engine e;
  static const bool registered = (content::RegisterAll(), true);
  (void)registered;
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  auto host = std::make_shared<QuietHost>();
  engine::HostBridge::SetActivity(host);
  ResetRunState();
  Controller::iJump = false;
  GameControll::pause = GameControll::SaveMe = false;

  const float forward = start.speed * 2;
  const float at = start.at;
  const bool twice = start.before >= 0 || !start.beforeSegment.empty();
  // Where the runner enters the first segment it walks.
  const float first = twice ? at - kSegment : at;
  const float from = first - kRunUp - forward * 0.1f * static_cast<float>(start.phase) / 8;
  auto place = [](const std::string& name, float z) {
    engine::Instantiate(engine::Resources::LoadTemplate(name), {0, 0, z}, engine::math::Identity());
  };
  auto design = [](int index, const std::string& named) {
    return named.empty() ? "Obstacle" + std::to_string(index) : named;
  };
  place("FloorSegment", first - 2 * kSegment);
  place("FloorSegment", first - kSegment);
  if (twice) place(design(start.before, start.beforeSegment), at - kSegment);
  place(design(static_cast<int>(start.design), start.segment), at);
  place("FloorSegment", at + kSegment);

  GameObject* player = content::BuildPlayer();
  auto* c = player->GetComponent<Controller>();
  auto* cc = player->GetComponent<engine::CharacterController>();
  const float x = content::kLaneX[start.lane];
  player->transform()->SetPosition({x, 0, from});
  c->curPosition = x;
  e.RunFrames(1);  // the runner's start-up sets the run's first speed
  Controller::speed = start.speed;
  c->speedAddDistance = 1e30f;
  if (standIn) e.module<sim::Autopilot>().SetEnabled(true);

  Outcome o;
  sim::Swipe swipe;
  size_t next = 0;
  int still = 0;
  float lastZ = player->transform()->position().z;
  const int lastFrame = static_cast<int>((at + kSegment - from) / forward * 60) + 120;
  for (int frame = 1; frame <= lastFrame; ++frame) {
    if (next < moves.size() && moves[next].frame == frame && !swipe.busy())
      swipe.Start(moves[next++].way, e);
    swipe.Step(e);
    e.Step();
    const float z = player->transform()->position().z;
    o.frame = frame;
    o.z = z - at;
    if (o.entered < 0 && z - first >= kEntry) o.entered = frame;
    o.airborne = !cc->isGrounded();
    if (Controller::iDie) {
      o.end = End::Died;
      o.cause = BlockAhead(c);
      break;
    }
    if (DeepestBlock(player, cc) > kTolerance) {
      o.end = End::Inside;
      break;
    }
    // Held against a corner, a runner may shake back and forth: what counts is how far it got.
    if (z - lastZ >= kStillProgress) {
      still = 0;
      lastZ = z;
    } else {
      ++still;
    }
    if (still >= kFrozenFrames) {
      o.end = End::Frozen;
      o.cause = BlockAhead(c);
      break;
    }
    if (o.z >= kSegment) {
      o.end = End::Through;
      break;
    }
  }
  engine::HostBridge::SetActivity(nullptr);
  ResetRunState();
  Controller::iJump = false;
  return o;
}
}  // namespace

Outcome Walk(const Start& start, const std::vector<Move>& moves) {
  return Play(start, moves, false);
}
Outcome WalkStandIn(const Start& start) { return Play(start, {}, true); }

Found Search(const Start& start, int budget) {
  Found found;
  // Swipes count from where the runner enters the segment; before that it is the segment
  // before that decides.
  int entry = 0;
  {
    const Outcome plain = Walk(start, {});
    ++found.walks;
    found.best = plain;
    if (plain.end == End::Through) {
      found.through = true;
      return found;
    }
    entry = std::max(plain.entered, 1);
  }
  std::vector<Move> plan;
  auto order = [](const Outcome& o) -> std::vector<Way> {
    if (o.airborne && o.cause == "Bar") return {Way::Down, Way::Left, Way::Right, Way::Up};
    if (o.cause == "LowBlock") return {Way::Up, Way::Left, Way::Right, Way::Down};
    if (o.cause == "Bar") return {Way::Down, Way::Left, Way::Right, Way::Up};
    return {Way::Left, Way::Right, Way::Up, Way::Down};
  };
  // A swipe that gets the runner past where the attempt before it failed is followed up by
  // the next; one that does not may still be the first of two that do (two lanes at once, a
  // slam then a roll). An attempt that ended frozen or inside a block is followed up too: a
  // swipe before that end may take the runner round it, and every attempt is walked whole.
  std::function<bool(const Outcome&, int)> extend = [&](const Outcome& failed, int slack) {
    const int lo =
        std::max(plan.empty() ? entry : plan.back().frame + kSwipeGap, failed.frame - kWindow);
    for (int frame = failed.frame - 1; frame >= lo; frame -= kStep) {
      for (Way way : order(failed)) {
        if (found.walks >= budget) return false;
        plan.push_back({frame, way});
        const Outcome o = Walk(start, plan);
        ++found.walks;
        if (o.z > found.best.z) {
          found.best = o;
          found.bestMoves = plan;
        }
        if (o.end == End::Through) {
          found.through = true;
          found.moves = plan;
          return true;
        }
        const bool progressed = o.z > failed.z + 1;
        if ((progressed || slack > 0) && extend(o, progressed ? 1 : slack - 1)) return true;
        plan.pop_back();
      }
    }
    return false;
  };
  const Outcome first = found.best;
  extend(first, 1);
  return found;
}

}  // namespace walk
