#include "sim/Autopilot.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace sim {

namespace {

constexpr float kLanes[3] = {-2, 0, 2};
// Ray heights: under a bar, through a bar, above a low block.
constexpr float kLowRay = 0.8f;
constexpr float kMidRay = 1.45f;
constexpr float kHighRay = 3.2f;

// Distance to the nearest obstacle along one ray, or a large number.
float Nearest(engine::Vector3 from, float range) {
  thread_local std::vector<engine::RaycastHit> hits;  // kept: the bot looks every frame
  engine::Physics::RaycastAll(from, {0, 0, 1}, hits, range);
  float best = 1e9f;
  for (const auto& hit : hits)
    if (hit.collider && hit.collider->CompareTag("Blocks") &&
        hit.collider->gameObject()->activeInHierarchy())
      best = std::min(best, hit.distance);
  return best;
}

int LaneOf(float x) {
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(x - kLanes[i]) < std::abs(x - kLanes[best])) best = i;
  return best;
}

}  // namespace

Autopilot::Lane Autopilot::Look(float x, float fromZ, float range) {
  float low = Nearest({x, kLowRay, fromZ}, range);
  float mid = Nearest({x, kMidRay, fromZ}, range);
  float high = Nearest({x, kHighRay, fromZ}, range);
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
}

void Autopilot::EndOfFrame() {
  if (!enabled_) return;
  if (swipe_.busy()) {
    swipe_.Step(engine::Engine::Get());
    return;
  }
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
  int lane = LaneOf(p.x);
  if (std::abs(p.x - kLanes[lane]) > 0.5f) return;  // still changing lanes

  // How far ahead matters grows with the speed the world passes at, seen from the runner's
  // own progress since the last look.
  float dt = static_cast<float>(e.time().time - lastTime_);
  float speed = dt > 0 && lastZ_ < p.z ? (p.z - lastZ_) / dt : 20.f;
  speed = std::clamp(speed, 15.f, 90.f);
  lastZ_ = p.z;
  lastTime_ = e.time().time;

  const float from = p.z + 0.2f;
  const float range = speed * 2.5f + 10;
  Lane ahead[3];
  for (int l = 0; l < 3; ++l) ahead[l] = Look(kLanes[l], from, range);
  const Lane& here = ahead[lane];

  // Low blocks and bars are met in the lane: jump or roll just in time.
  if (here.threat == Threat::Low || here.threat == Threat::Bar) {
    float t = here.distance / speed;
    if (here.threat == Threat::Low && t < 0.28f) {
      Queue(Swipe::Way::Up);
      cooldown_ = 10;
      return;
    }
    if (here.threat == Threat::Bar && t < 0.3f) {
      Queue(Swipe::Way::Down);
      cooldown_ = 10;
      return;
    }
  }

  // Trains: keep to the lane whose way stays clear longest, moving early, one lane at a time,
  // through lanes that are free beside the runner now.
  auto clear = [&](int l) { return ahead[l].threat == Threat::Train ? ahead[l].distance : 1e8f; };
  // Rays that start inside an obstacle do not see it, so beside the runner look with spheres,
  // a little ahead: by the time the runner is half way over, it has passed what is there now.
  auto freeBeside = [&](int l) {
    for (float dz : {1.5f, 3.f, 4.5f})
      for (engine::Collider* c :
           engine::Physics::OverlapSphere({kLanes[l], kMidRay, p.z + dz}, 0.7f))
        if (c->CompareTag("Blocks") && c->gameObject()->activeInHierarchy()) return false;
    return true;
  };
  if (clear(lane) > speed * 2.5f) return;
  int best = lane;
  float bestClear = clear(lane);
  for (int other : {1, 0, 2}) {  // the centre first: it keeps both ways open
    if (other == lane) continue;
    int step = other < lane ? lane - 1 : lane + 1;
    if (!freeBeside(step)) continue;
    // Crossing the middle lane takes about half a second: it must stay clear that long.
    if (other != step && clear(step) < speed * 0.5f) continue;
    if (clear(other) > bestClear + 5) {
      bestClear = clear(other);
      best = other;
    }
  }
  if (best == lane) return;
  Queue(best < lane ? Swipe::Way::Left : Swipe::Way::Right);
  cooldown_ = 6;
}

}  // namespace sim
