#include "sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "sim/Foresight.h"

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
// Seconds from a lane swipe until the runner could jump or roll in the new lane, and until it
// is past the middle lane when it goes two lanes over.
constexpr float kSettleSeconds = 0.45f;
constexpr float kCrossSeconds = 0.4f;
// Not this much further along in this many seconds: held.
constexpr float kHeldProgress = 0.5f;
constexpr double kHeldSeconds = 0.25;
// Seconds a lane change takes to get the runner's body out of its lane (its swipe's frames, and
// the easing over most of the way), with a margin.
constexpr float kLeaveSeconds = 0.3f;
// Seconds before a gap's edge at which to jump across it.
constexpr float kGapLead = 0.1f;
// Seconds before a train's face within which only a jump onto it is left, and within which
// even that comes too late (the swipe takes its frames, the rise its time).
constexpr float kLastJump = 0.24f;
constexpr float kTooLate = 0.12f;

using foresight::Act;
using foresight::Ahead;
using foresight::Hits;
using foresight::Imagined;
using foresight::IsBlock;
using foresight::kJumpAt;
using foresight::kJumpLead;
using foresight::kLatency;
using foresight::kRollAt;
using foresight::kRollFrames;
using foresight::kRollLead;
using foresight::kSolids;
using foresight::Seen;
using foresight::SlamHelps;
using foresight::Survives;
constexpr int kAllLayers = engine::Physics::kAllLayers;

Ahead& Seeing() {
  thread_local Ahead ahead;
  return ahead;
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

// Distances along one ray to every obstacle face it meets, nearest first.
int FacesAlong(engine::Vector3 from, float range, float* out, int room) {
  auto& hits = Hits();
  engine::Physics::RaycastAll(from, {0, 0, 1}, hits, range, engine::Physics::kDefaultRaycastLayers,
                              kSolids);
  int n = 0;
  for (const auto& hit : hits)
    if (n < room && IsBlock(hit.collider)) out[n++] = hit.distance;
  std::sort(out, out + n);
  return n;
}

// The nearest face ahead that all three rays meet together: a train's, whatever stands before
// it.
float TrainFace(float x, float fromZ, float range, float base) {
  constexpr int kRoom = 16;
  float low[kRoom], mid[kRoom], high[kRoom];
  const int nl = FacesAlong({x, base + kLowRay, fromZ}, range, low, kRoom);
  const int nm = FacesAlong({x, base + kMidRay, fromZ}, range, mid, kRoom);
  const int nh = FacesAlong({x, base + kHighRay, fromZ}, range, high, kRoom);
  auto near = [](const float* d, int n, float at) {
    for (int i = 0; i < n; ++i)
      if (d[i] >= at - 0.5f && d[i] <= at + 1.5f) return true;
    return false;
  };
  for (int i = 0; i < nl; ++i)
    if (near(mid, nm, low[i]) && near(high, nh, low[i])) return low[i];
  return 1e9f;
}

// How far ahead of z the top of the block under (x, z), at height base, ends; large when no block
// is under there.
float TopEnd(float x, float z, float base) {
  auto& hits = Hits();
  engine::Physics::RaycastAll({x, base + 0.5f, z}, {0, -1, 0}, hits, 1,
                              engine::Physics::kDefaultRaycastLayers, kSolids);
  for (const auto& hit : hits) {
    const auto* box = dynamic_cast<const engine::BoxCollider*>(hit.collider);
    if (!box || !IsBlock(hit.collider)) continue;
    return hit.collider->transform()->TransformPoint({0, 0, box->size().z / 2}).z - z;
  }
  return 1e9f;
}

// Height of the solid surface under p (the track, or a block's top) within `depth`, 0 when
// there is none.
float GroundUnder(engine::Vector3 p, float depth = 6) {
  auto& hits = Hits();
  engine::Physics::RaycastAll(p + engine::Vector3(0, 0.5f, 0), {0, -1, 0}, hits, depth,
                              engine::Physics::kDefaultRaycastLayers, kSolids);
  return hits.empty() ? 0 : hits.front().point.y;
}

// Whether an obstacle touches the sphere.
bool BlockWithin(engine::Vector3 centre, float radius) {
  thread_local std::vector<engine::Collider*> found = [] {
    std::vector<engine::Collider*> room;
    room.reserve(32);
    return room;
  }();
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
  // Up on a block, beyond its end the way goes on down on the track: what stands there counts
  // from there on, seen from the track.
  if (base > 1) {
    const float end = TopEnd(x, fromZ, base);
    if (end < range) {
      Lane up = Look(x, fromZ, end, base);
      if (up.threat != Threat::None) return up;
      Lane down = Look(x, fromZ + end, range - end, 0);
      if (down.distance < 1e9f) down.distance += end;
      if (down.train < 1e9f) down.train += end;
      return down;
    }
  }
  const float low = Nearest({x, base + kLowRay, fromZ}, range);
  const float mid = Nearest({x, base + kMidRay, fromZ}, range);
  const float high = Nearest({x, base + kHighRay, fromZ}, range);
  Lane lane;
  const float first = std::min({low, mid, high});
  if (first >= 1e9f) return lane;
  lane.distance = first;
  lane.train = TrainFace(x, fromZ, range, base);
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

float Autopilot::GapAhead(float x, float z, float base, float range) {
  constexpr float kStep = 0.5f;
  float edge = -1;
  for (float dz = kStep; dz <= range; dz += kStep) {
    const float h = GroundUnder({x, base + 0.5f, z + dz});
    if (edge < 0 && h < base - 1) edge = dz;
    if (edge >= 0 && h > base - 0.5f) return edge;
  }
  return 1e9f;
}

void Autopilot::Queue(Swipe::Way way) {
  swipe_.Start(way, engine::Engine::Get());
  ++swipes_;
  lastWay_ = way;
  // The game's lane change ends a slam as it ends, a second after it began.
  if (way == Swipe::Way::Left || way == Swipe::Way::Right) {
    std::rotate(std::begin(laneEnds_), std::begin(laneEnds_) + 1, std::end(laneEnds_));
    laneEnds_[std::size(laneEnds_) - 1] = engine::Time::time() + foresight::kLatency / 60.0 + 1;
  }
}

void Autopilot::EndOfFrame() {
  // Under the host's cover the game does not run, and neither does its player.
  if (!enabled_ || engine::Engine::Get().applicationPaused()) return;
  // How fast the runner rises or falls, from its height in each frame.
  // And whether it is held where it is: against a corner it neither passes nor dies at.
  if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
    const engine::Vector3 p = player->transform()->position();
    const double now = engine::Time::time();
    if (now > lastRiseTime_) rise_ = (p.y - lastY_) / static_cast<float>(now - lastRiseTime_);
    lastY_ = p.y;
    lastRiseTime_ = now;
    if (std::abs(p.z - heldZ_) > kHeldProgress || now < heldSince_) {
      heldZ_ = p.z;
      heldSince_ = now;
    }
  }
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
  // At the flight ceiling everything lies far below; coming down from it, the way ahead counts.
  if (p.y > 28) return;

  // Held against a corner: up and over it, as a player would.
  if (e.time().time - heldSince_ > kHeldSeconds) {
    heldSince_ = e.time().time;
    Queue(Swipe::Way::Up);
    cooldown_ = 4;
    return;
  }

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
  // Each lane is seen from what the runner would stand on there: the track, or the top of a
  // train beside the one it runs along.
  Lane ahead[3];
  for (int l = 0; l < 3; ++l)
    ahead[l] =
        Look(kLanes[l], from, range, l == lane ? ground : GroundUnder({kLanes[l], p.y, p.z}));

  // Low blocks and bars are met in every lane the runner's body is in, also halfway through a
  // lane change: jump or roll just in time. A bar met in the air asks for a slam first, and
  // the roll once on the ground, unless the jump carries the runner over it, or down in time
  // to roll by itself.
  float low = 1e9f, bar = 1e9f, lowTop = 0, barTop = 0;
  for (int l = 0; l < 3; ++l) {
    if (std::abs(p.x - kLanes[l]) >= kBodyReach) continue;
    const float t = ahead[l].distance / speed;
    const bool isLow = ahead[l].threat == Threat::Low, isBar = ahead[l].threat == Threat::Bar;
    if ((isLow && t < low) || (isBar && t < bar)) {
      // How high it reaches, seen from above.
      const float top =
          GroundUnder({kLanes[l], p.y + 10, from + ahead[l].distance + 0.3f}, p.y + 12);
      (isLow ? low : bar) = t;
      (isLow ? lowTop : barTop) = top;
    }
  }
  // Played through in the head: what the runner meets if it goes on by the plain rules below,
  // and what a jump, a roll or a slam made now, or some frames from now, would do instead.
  Ahead& seen = Seeing();
  seen.Clear();
  const float horizon = speed * 1.6f + 5;
  for (int l = 0; l < 3; ++l)
    if (std::abs(p.x - kLanes[l]) < kBodyReach)
      seen.Gather(kLanes[l], p.z - 1, l == lane ? ground : GroundUnder({kLanes[l], p.y, p.z}),
                  horizon);
  const double now = e.time().time;
  // Whether the runner is down in a roll shows (a swipe down meant as a slam may have come as a
  // roll, one meant as a roll as a slam); how long it still lasts, from when it began.
  const auto* body = player->GetComponent<engine::CharacterController>();
  const bool rolling = body && body->height() < 2;
  if (rolling && now >= rollEnd_) rollEnd_ = now + kRollFrames / 60.0;
  if (!rolling && now < rollEnd_ - kRollFrames / 60.0) rollEnd_ = -1;
  const int rollLeft = rolling ? std::max(1, static_cast<int>((rollEnd_ - now) * 60)) : 0;
  int slamCut = -1;
  for (double end : laneEnds_)
    if (end > now && (slamCut < 0 || (end - now) * 60 < slamCut))
      slamCut = static_cast<int>((end - now) * 60);
  const Imagined me{
      p.z, onGround ? ground : p.y, onGround ? 0.f : rise_, onGround, rollLeft, speed, slamCut};
  constexpr int kFrames = 90;
  const Seen* met = nullptr;
  const bool fine = Survives(seen.blocks(), me, Act::None, 0, kFrames, &met);
  // A train's face is the lanes' business, unless every lane is walled off as near: then up
  // onto one, as what a runner gets over or under is this.
  const bool walled = std::all_of(std::begin(ahead), std::end(ahead), [&](const Lane& l) {
    return l.train < (met ? met->z0 - p.z : 0) + speed * 0.3f;
  });
  const bool vertical = met && (met->y0 > me.y + 1 || met->y1 < me.y + 2.5f || walled);
  if (!fine && vertical) {
    // Each way's window: for how many frames from now it stays good, and for how many looks it
    // has been. The widest is the way, taken in its middle, as a player who sees it coming does.
    int bestWindow = -1;
    bool bestDue = false;
    Act best = Act::None;
    const Act acts[] = {Act::Jump, Act::Roll, Act::Slam};
    for (size_t i = 0; i < std::size(acts); ++i) {
      const Act a = acts[i];
      int& open = window_[i];
      if (!Survives(seen.blocks(), me, a, 0, kFrames)) {
        open = 0;
        continue;
      }
      int left = 0;
      while (left < 20 && Survives(seen.blocks(), me, a, left + 1, kFrames)) ++left;
      ++open;
      if (open + left > bestWindow) {
        bestWindow = open + left;
        bestDue = open >= left;
        best = a;
      }
    }
    if (best != Act::None && bestDue) {
      Queue(best == Act::Jump ? Swipe::Way::Up : Swipe::Way::Down);
      if (best == Act::Roll) rollEnd_ = now + (kLatency + kRollFrames) / 60.0;
      cooldown_ = 3;
    }
    if (best != Act::None) return;  // its time is still to come
  } else {
    for (int& open : window_) open = 0;
  }
  // When nothing played in the head helps, the plain rules: jump a low block, roll under a bar,
  // slam down to a bar met in the air.
  if (!onGround) {
    // A swipe down does nothing while a roll lasts, in the air too.
    if (rollLeft == 0 && (SlamHelps(p.y, rise_, ground, bar, barTop, kRollLead) ||
                          SlamHelps(p.y, rise_, ground, low, lowTop, kJumpLead))) {
      Queue(Swipe::Way::Down);
      cooldown_ = 2;
      return;
    }
  } else if (bar < kRollAt && rollLeft == 0) {
    Queue(Swipe::Way::Down);
    rollEnd_ = now + (kLatency + kRollFrames) / 60.0;
    cooldown_ = 3;  // a rolling runner may still have to jump
    return;
  } else if (low < kJumpAt) {
    Queue(Swipe::Way::Up);
    cooldown_ = 4;
    return;
  }
  // Up on a train, a gap before the next one: jump across it at its edge.
  if (onGround && ground > 1 &&
      GapAhead(kLanes[lane], p.z, ground, speed * 0.5f) < speed * kGapLead) {
    Queue(Swipe::Way::Up);
    cooldown_ = 4;
    return;
  }
  // A train's face too near to leave its lane in time: up onto it.
  if (onGround && ahead[lane].threat == Threat::Train &&
      std::abs(p.x - kLanes[lane]) < kBodyReach && ahead[lane].distance < speed * kLastJump &&
      ahead[lane].distance > speed * kTooLate) {
    Queue(Swipe::Way::Up);
    cooldown_ = 4;
    return;
  }
  if (!centred || laneHold_ > 0) return;  // still changing lanes

  // Trains: keep to the lane whose way stays clear longest, moving early, one lane at a time,
  // through lanes that are free beside the runner now.
  auto clear = [&](int l) { return ahead[l].train < 1e9f ? ahead[l].train : 1e8f; };
  // A low block or bar just ahead in a lane leaves no time to jump or roll once there.
  auto soon = [&](int l) {
    return ahead[l].threat != Threat::Train && ahead[l].distance < speed * kSettleSeconds;
  };
  // Beside the runner look with spheres, a little ahead, at the height it runs at: by the time
  // the runner is half way over, it has passed what is there now.
  auto freeBeside = [&](int l) {
    for (float dz : {1.5f, 3.f, 4.5f})
      if (BlockWithin({kLanes[l], ground + kMidRay, p.z + dz}, 0.7f)) return false;
    return true;
  };
  if (clear(lane) > speed * 2.5f) return;
  int best = lane;
  float bestClear = clear(lane);
  for (int other : {1, 0, 2}) {  // the centre first: it keeps both ways open
    if (other == lane) continue;
    int step = other < lane ? lane - 1 : lane + 1;
    if (!freeBeside(step) || soon(step) || soon(other)) continue;
    // On the ground, too near the face ahead to be out of its way in time: a graze at its corner
    // would hold the runner there. Up onto it instead (above). In the air a late way out is
    // the only one.
    if (onGround && clear(lane) < speed * kLeaveSeconds) continue;
    // Crossing the middle lane takes a good third of a second: it must stay clear that long.
    if (other != step && clear(step) < speed * kCrossSeconds) continue;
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
