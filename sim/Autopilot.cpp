#include "sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace sim {

namespace {

constexpr float kLanes[3] = {-2, 0, 2};
// Ray heights above what the runner stands on: under a bar, through a bar, above a low block.
constexpr float kLowRay = 0.8f;
constexpr float kMidRay = 1.45f;
constexpr float kHighRay = 3.2f;
// How far from a lane's centre the runner's body still meets that lane's blocks: half a lane's
// block and the runner's half width.
constexpr float kBodyReach = 1.3f;
// Seconds from a lane swipe until the runner could jump or roll in the new lane.
constexpr float kSettleSeconds = 0.45f;

// Obstacles are solid: the stand-in's queries leave the triggers (coins, pickups, the volumes
// that travel with the runner) out, which spares them almost all their narrow phase.
constexpr auto kSolids = engine::QueryTriggerInteraction::Ignore;
constexpr int kAllLayers = engine::Physics::kAllLayers;

// Kept from one look to the next: the stand-in looks every frame.
std::vector<engine::RaycastHit>& Hits() {
  thread_local std::vector<engine::RaycastHit> hits = [] {
    std::vector<engine::RaycastHit> room;
    room.reserve(64);
    return room;
  }();
  return hits;
}

bool IsBlock(const engine::Collider* c) {
  return c && c->CompareTag("Blocks") && c->gameObject()->activeInHierarchy();
}

// Distance to the nearest obstacle along one ray, or a large number.
float Nearest(engine::Vector3 from, float range) {
  auto& hits = Hits();
  engine::Physics::RaycastAll(from, {0, 0, 1}, hits, range, engine::Physics::kDefaultRaycastLayers,
                              kSolids);
  float best = 1e9f;
  for (const auto& hit : hits)
    if (IsBlock(hit.collider)) best = std::min(best, hit.distance);
  return best;
}

// Height of the solid surface under p (the track, or a block's top), 0 when there is none.
float GroundUnder(engine::Vector3 p) {
  auto& hits = Hits();
  engine::Physics::RaycastAll(p + engine::Vector3(0, 0.5f, 0), {0, -1, 0}, hits, 6,
                              engine::Physics::kDefaultRaycastLayers, kSolids);
  return hits.empty() ? 0 : hits.front().point.y;
}

// Whether an obstacle touches the sphere.
bool BlockWithin(engine::Vector3 centre, float radius) {
  thread_local std::vector<engine::Collider*> found;
  engine::Physics::OverlapSphere(centre, radius, found, kAllLayers, kSolids);
  return std::any_of(found.begin(), found.end(), IsBlock);
}

int LaneOf(float x) {
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(x - kLanes[i]) < std::abs(x - kLanes[best])) best = i;
  return best;
}

}  // namespace

Autopilot::Lane Autopilot::Look(float x, float fromZ, float range, float base) {
  float low = Nearest({x, base + kLowRay, fromZ}, range);
  float mid = Nearest({x, base + kMidRay, fromZ}, range);
  float high = Nearest({x, base + kHighRay, fromZ}, range);
  Lane lane;
  float first = std::min({low, mid, high});
  if (first >= 1e9f) return lane;
  lane.distance = first;
  const float near = first + 1.5f;  // rays that meet the same obstacle
  bool l = low <= near, m = mid <= near, h = high <= near;
  if (l && m && h)
    lane.threat = Threat::Train;
  else if (l && !h)
    lane.threat = Threat::Low;
  else if (!l && (m || h))
    lane.threat = Threat::Bar;
  else
    lane.threat = Threat::Train;
  return lane;
}

void Autopilot::Queue(Swipe::Way way) {
  swipe_.Start(way, engine::Engine::Get());
  ++swipes_;
  lastWay_ = way;
}

void Autopilot::EndOfFrame() {
  // Under the host's cover the game does not run, and neither does its player.
  if (!enabled_ || engine::Engine::Get().applicationPaused()) return;
  if (swipe_.busy()) {
    swipe_.Step(engine::Engine::Get());
    return;
  }
  if (steerUntil_ >= 0 && engine::Time::time() >= steerUntil_) return;
  if (laneHold_ > 0) --laneHold_;
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  Decide();
}

void Autopilot::Decide() {
  engine::GameObject* player = engine::GameObject::FindWithTag("Player");
  if (!player || !player->activeInHierarchy()) return;
  engine::Engine& e = engine::Engine::Get();
  engine::Vector3 p = player->transform()->position();
  if (p.y > 20) return;  // flying above everything

  // How far ahead matters grows with the speed the world passes at, seen from the runner's
  // own progress since the last look.
  float dt = static_cast<float>(e.time().time - lastTime_);
  float speed = dt > 0 && lastZ_ < p.z ? (p.z - lastZ_) / dt : 20.f;
  speed = std::clamp(speed, 15.f, 90.f);
  lastZ_ = p.z;
  lastTime_ = e.time().time;

  // What the runner stands on (the track, or the top of a train it landed on), and whether it
  // stands on it now or is in the air above it.
  const float ground = GroundUnder(p);
  const bool onGround = p.y - ground < 0.25f;
  const int lane = LaneOf(p.x);
  const bool centred = std::abs(p.x - kLanes[lane]) <= 0.5f;

  const float from = p.z + 0.2f;
  const float range = speed * 2.5f + 10;
  Lane ahead[3];
  for (int l = 0; l < 3; ++l) ahead[l] = Look(kLanes[l], from, range, l == lane ? ground : 0);

  // Low blocks and bars are met in every lane the runner's body is in, also halfway through a
  // lane change: jump or roll just in time. A bar met in the air asks for a slam first, and
  // the roll once on the ground.
  float low = 1e9f, bar = 1e9f;
  for (int l = 0; l < 3; ++l) {
    if (std::abs(p.x - kLanes[l]) >= kBodyReach) continue;
    float t = ahead[l].distance / speed;
    if (ahead[l].threat == Threat::Low) low = std::min(low, t);
    if (ahead[l].threat == Threat::Bar) bar = std::min(bar, t);
  }
  if (bar < 0.7f && !onGround) {
    Queue(Swipe::Way::Down);
    cooldown_ = 2;
    return;
  }
  if (bar < 0.3f && onGround) {
    Queue(Swipe::Way::Down);
    cooldown_ = 3;  // a rolling runner may still have to jump
    return;
  }
  if (low < 0.28f && onGround) {
    Queue(Swipe::Way::Up);
    cooldown_ = 10;
    return;
  }
  if (!centred || laneHold_ > 0) return;  // still changing lanes

  // Trains: keep to the lane whose way stays clear longest, moving early, one lane at a time,
  // through lanes that are free beside the runner now.
  auto clear = [&](int l) { return ahead[l].threat == Threat::Train ? ahead[l].distance : 1e8f; };
  // A low block or bar just ahead in a lane leaves no time to jump or roll once there.
  auto soon = [&](int l) {
    return ahead[l].threat != Threat::Train && ahead[l].distance < speed * kSettleSeconds;
  };
  // Beside the runner look with spheres, a little ahead: by the time the runner is half way
  // over, it has passed what is there now.
  auto freeBeside = [&](int l) {
    for (float dz : {1.5f, 3.f, 4.5f})
      if (BlockWithin({kLanes[l], kMidRay, p.z + dz}, 0.7f)) return false;
    return true;
  };
  if (clear(lane) > speed * 2.5f) return;
  int best = lane;
  float bestClear = clear(lane);
  for (int other : {1, 0, 2}) {  // the centre first: it keeps both ways open
    if (other == lane) continue;
    int step = other < lane ? lane - 1 : lane + 1;
    if (!freeBeside(step) || soon(step) || soon(other)) continue;
    // Crossing the middle lane takes about half a second: it must stay clear that long.
    if (other != step && clear(step) < speed * 0.5f) continue;
    if (clear(other) > bestClear + 5) {
      bestClear = clear(other);
      best = other;
    }
  }
  if (best == lane) {
    // Nowhere to go: up onto the train, jumping when its top will be under the runner's feet.
    if (onGround && clear(lane) / speed < 0.32f) {
      Queue(Swipe::Way::Up);
      cooldown_ = 10;
    }
    return;
  }
  Queue(best < lane ? Swipe::Way::Left : Swipe::Way::Right);
  cooldown_ = 2;
  laneHold_ = 8;
}

}  // namespace sim
