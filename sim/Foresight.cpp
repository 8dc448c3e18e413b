#include "sim/Foresight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace sim::foresight {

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

Ahead::Ahead() {
  // Room up front: the stand-in looks every frame, and a frame asks the heap for nothing.
  seen_.reserve(64);
  added_.reserve(64);
}

void Ahead::Clear() {
  seen_.clear();
  added_.clear();
}

void Ahead::Gather(float x, float z, float base, float range) {
  auto& hits = Hits();
  // What it stands on, and whatever rises ahead.
  engine::Physics::RaycastAll({x, base + 0.5f, z + 1}, {0, -1, 0}, hits, base + 1,
                              engine::Physics::kDefaultRaycastLayers, kSolids);
  for (const auto& hit : hits)
    if (IsBlock(hit.collider)) Add(hit.collider);
  for (float dy : {-2.5f, -0.5f, 0.3f, 0.8f, 1.45f, 2.4f, 3.2f, 4.2f, 5.5f}) {
    if (base + dy < 0.1f) continue;
    engine::Physics::RaycastAll({x, base + dy, z}, {0, 0, 1}, hits, range,
                                engine::Physics::kDefaultRaycastLayers, kSolids);
    for (const auto& hit : hits)
      if (IsBlock(hit.collider)) Add(hit.collider);
  }
}

void Ahead::Add(const engine::Collider* c) {
  if (std::find(added_.begin(), added_.end(), c) != added_.end()) return;
  const auto* box = dynamic_cast<const engine::BoxCollider*>(c);
  if (!box) return;
  added_.push_back(c);
  const engine::Transform* t = c->transform();
  const engine::Vector3 half = box->size() * 0.5f;
  engine::Vector3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const engine::Vector3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                 (i & 4) ? half.z : -half.z);
    const engine::Vector3 w = t->TransformPoint(corner);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  seen_.push_back({lo.z, hi.z, lo.y, hi.y});
}

bool SlamHelps(float y, float rise, float ground, float t, float top, float lead) {
  auto height = [&](float s, float g) { return y + rise * s - g / 2 * s * s; };
  auto landing = [&](float g) {
    const float disc = rise * rise + 2 * g * (y - ground);
    return (rise + std::sqrt(std::max(0.f, disc))) / g;
  };
  if (t > 0.7f || height(t, kGravity) > top + 0.2f) return false;
  return landing(kGravity) + lead > t && landing(kGravity * 5) + lead <= t + 0.1f;
}

namespace {

constexpr float kLeastFoothold = 1.2f;

// The first block ahead of the imagined runner that stands in its way, standing on `support`.
// In the air, what the runner passes over as it falls (at gravity g) does not count.
const Seen* NextInWay(const std::vector<Seen>& blocks, const Imagined& r, float support, float g) {
  const Seen* next = nullptr;
  for (const Seen& b : blocks) {
    if (b.z1 < r.z - 0.43f || b.y1 <= support + 0.05f || b.y0 >= support + 4) continue;
    if (!r.grounded) {
      const float t = std::max(0.f, b.z0 - r.z) / r.speed;
      if (r.y + r.rise * t - g / 2 * t * t > b.y1 + 0.2f) continue;
    }
    if (!next || b.z0 < next->z0) next = &b;
  }
  return next;
}

}  // namespace

// The imagined runner meets what it overlaps: its capsule as a box of its radius (with the
// game's skin) and its height, four units standing, one rolling.
bool Survives(const std::vector<Seen>& blocks, Imagined r, Act act, int delay, int frames,
              const Seen** hit) {
  constexpr float kDt = 1.f / 60;
  constexpr float kRadius = 0.43f, kStanding = 4, kRolled = 1;
  float g = kGravity;
  float support = r.grounded ? r.y : 0;
  int planned = act == Act::None ? -1 : delay + kLatency;
  Act next = act;
  int busy = act == Act::None ? 0 : delay + kLatency + 3;  // no plain rule before the act is in
  for (int f = 1; f <= frames; ++f) {
    if (f == planned) {
      if (next == Act::Jump && r.grounded) {
        r.rise = 43;
        r.grounded = false;
      } else if (next == Act::Roll && r.grounded && r.rollLeft == 0) {
        r.rollLeft = kRollFrames;
      } else if (next == Act::Slam && !r.grounded && r.rollLeft == 0) {
        // (while a roll lasts, a swipe down does nothing, in the air too)
        g = kGravity * 5;
      } else if (f == delay + kLatency && act != Act::None) {
        return false;  // the planned act would do nothing then
      }
      planned = -1;
    }
    if (f == r.slamCut) g = kGravity;
    const float was = r.y;
    r.z += r.speed * kDt;
    r.rise -= g * kDt;
    r.y += r.rise * kDt;
    if (r.rollLeft > 0) --r.rollLeft;
    // What it lands on or runs along: the track, or the top of a block it was above (not a
    // bar's: too short to count on).
    support = 0;
    for (const Seen& b : blocks) {
      if (r.z + 0.1f < b.z0 || r.z - 0.1f > b.z1 || b.z1 - b.z0 < kLeastFoothold) continue;
      if (b.y1 <= std::max(was, r.y) + 0.05f) support = std::max(support, b.y1);
    }
    if (r.y <= support) {
      r.y = support;
      r.rise = 0;
      g = kGravity;
      r.grounded = true;
    } else if (r.y > support + 0.3f) {
      r.grounded = false;
    }
    const float height = r.rollLeft > 0 ? kRolled : kStanding;
    for (const Seen& b : blocks) {
      if (r.z + kRadius <= b.z0 || r.z - kRadius >= b.z1) continue;
      if (r.y + 0.05f < b.y1 && r.y + height - 0.05f > b.y0) {
        if (hit) *hit = &b;
        return false;
      }
    }
    // The plain rules, once the planned act is in.
    if (busy > 0) {
      --busy;
      continue;
    }
    if (planned >= 0) continue;
    const Seen* in = NextInWay(blocks, r, r.grounded ? r.y : support, g);
    if (!in) continue;
    const float t = (in->z0 - r.z - kRadius) / r.speed;
    const float base = r.grounded ? r.y : support;
    const bool lowBlock = in->y1 <= base + 2, barLike = in->y0 >= base + 1;
    if (r.grounded && lowBlock && t < kJumpAt)
      next = Act::Jump;
    else if (r.grounded && barLike && t < kRollAt && r.rollLeft == 0)
      next = Act::Roll;
    else if (!r.grounded && r.rollLeft == 0 &&
             SlamHelps(r.y, r.rise, support, t, in->y1, barLike ? kRollLead : kJumpLead))
      next = Act::Slam;
    else
      continue;
    planned = f + kLatency;
    busy = kLatency + 3;
  }
  return true;
}

}  // namespace sim::foresight
