#include "sim/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace sim {

namespace {

constexpr float kLanes[3] = {-2, 0, 2};
// Heights above the track its rays look along: through a low block, under and through a bar and
// a train, and through what stands on a train's top.
constexpr float kEyes[] = {0.8f, 1.45f, 3.2f, 5.2f, 6.5f};
// How far ahead it sees (the track is laid further than this), and how much further the runner
// goes before it looks again; how far behind it still minds a block.
constexpr float kView = 145;
constexpr float kLookEvery = 25;
constexpr float kBehind = 30;
// Where the runner's feet are above the bottom of its body (the capsule's skin).
constexpr float kSkin = 0.08f;
// Higher than this the runner flies: nothing stands up there.
constexpr float kFlying = 12;
// How far the runner may be from where the plan foresaw it before it plans again.
constexpr float kOffX = 0.12f;
constexpr float kOffY = 0.3f;
constexpr float kOffZ = 0.3f;
// Imagined runs a plan may take, with a margin around each block and, failing that, a thinner
// one; frames between two plans at least, and after a plan that found no way.
constexpr int kBudget = 600;
constexpr float kMargins[] = {0.15f, 0.05f, 0.01f};
constexpr int kReplanGap = 2;
constexpr int kRetryGap = 8;
// Up in a flight: frames between two lane changes, and how much more room ahead another lane
// must have to be worth one.
constexpr int kAloftGap = 30;
constexpr float kAloftMargin = 5;
// Frames of progress it judges the runner's speed over.
constexpr int kSpeedFrames = 64;

using engine::Physics;

bool IsBlock(const engine::Collider* c) {
  return c && !c->isTrigger() && c->CompareTag("Blocks") && c->gameObject()->activeInHierarchy();
}

// A box collider's extent in the world.
bool Extent(const engine::Collider* c, plan::Block& out) {
  const auto* box = dynamic_cast<const engine::BoxCollider*>(c);
  if (!box) return false;
  const engine::Transform* t = c->transform();
  const engine::Vector3 half = box->size() * 0.5f;
  engine::Vector3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const engine::Vector3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                 (i & 4) ? half.z : -half.z);
    const engine::Vector3 w = t->TransformPoint(box->center() + corner);
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  out = {lo.x, hi.x, lo.y, hi.y, lo.z, hi.z};
  return true;
}

std::vector<engine::RaycastHit>& Hits() {
  thread_local std::vector<engine::RaycastHit> hits = [] {
    std::vector<engine::RaycastHit> room;
    room.reserve(64);
    return room;
  }();
  return hits;
}

}  // namespace

Autopilot::Autopilot() {
  // Room up front: a frame asks the heap for nothing.
  seen_.reserve(256);
  blocks_.reserve(256);
  plan_.reserve(32);
  course_.reserve(512);
  swiped_.reserve(16);
  fixed_.reserve(16);
  hint_.reserve(32);
}

void Autopilot::Forget() {
  watching_ = false;
  plan_.clear();
  course_.clear();
  swiped_.clear();
  seen_.clear();
}

void Autopilot::Queue(Swipe::Way way) {
  swipe_.Start(way, engine::Engine::Get());
  ++swipes_;
  lastWay_ = way;
  if (swiped_.size() >= 8) swiped_.erase(swiped_.begin());
  swiped_.push_back({frame_ + plan::kLatency, way});
}

void Autopilot::See(float from, float to) {
  auto& hits = Hits();
  for (float x : kLanes)
    for (float y : kEyes) {
      Physics::RaycastAll({x, y, from}, {0, 0, 1}, hits, to - from, Physics::kDefaultRaycastLayers,
                          engine::QueryTriggerInteraction::Ignore);
      for (const auto& hit : hits) {
        if (!IsBlock(hit.collider)) continue;
        plan::Block at;
        if (!Extent(hit.collider, at)) continue;
        auto known = std::find_if(seen_.begin(), seen_.end(),
                                  [&](const SeenBlock& s) { return s.collider == hit.collider; });
        if (known != seen_.end() && std::abs(known->at.z0 - at.z0) < 0.01f &&
            std::abs(known->at.x0 - at.x0) < 0.01f)
          continue;
        if (known != seen_.end())
          known->at = at;  // another block where an old one was
        else if (seen_.size() < seen_.capacity())
          seen_.push_back({hit.collider, at});
        fresh_ = true;
      }
    }
  seenTo_ = std::max(seenTo_, to);
}

void Autopilot::Observe(const engine::Vector3& p, bool low) {
  const float dt = engine::Time::deltaTime();
  const plan::Way* acted = nullptr;
  for (const Swiped& s : swiped_)
    if (s.frame == frame_) acted = &s.way;
  plan::Body seen = body_;
  const int met = plan::Step(seen, world_, forward_, acted);
  const float z = static_cast<float>(p.z - origin_), y = p.y - kSkin;
  if (met >= 0 || std::abs(seen.x - p.x) > kOffX || std::abs(seen.y - y) > kOffY ||
      std::abs(seen.z - z) > kOffZ) {
    replan_ = true;
  }
  if (std::abs(seen.z - z) > kOffZ) measured_ = 0;  // its speed changed, or something held it
  // Along its course: the frame by frame look above takes a change of speed in its stride.
  const int64_t along = frame_ - planFrame_;
  if (along >= 0 && along < static_cast<int64_t>(course_.size())) {
    const plan::Body& foreseen = course_[static_cast<size_t>(along)];
    if (std::abs(foreseen.z - z) > kOffZ || std::abs(foreseen.x - p.x) > kOffX ||
        std::abs(foreseen.y - y) > kOffY) {
      replan_ = true;
    }
  }
  // Its speed, from its progress.
  const float dz = p.z - lastZ_;
  still_ = dt > 0 && dz < std::max(0.02f, forward_ * 0.25f) ? still_ + 1 : 0;
  zs_[static_cast<size_t>(frame_ % kSpeedFrames)] = p.z;
  measured_ = still_ ? 0 : std::min(measured_ + 1, kSpeedFrames - 1);
  if (measured_ > 0)
    forward_ = static_cast<float>(
        (p.z - zs_[static_cast<size_t>((frame_ - measured_) % kSpeedFrames)]) / measured_);
  // What it sees of the runner.
  seen.x = p.x;
  seen.z = z;
  seen.rise = dt > 0 ? (y - lastY_) / dt : 0;
  seen.y = y;
  const float top = world_.Support(p.x, z, y);
  seen.grounded = y - top < 0.02f && seen.rise < 1;
  seen.edge = seen.grounded && top > 0 && world_.OnEdge(p.x, z, y);
  seen.close = false;
  if (seen.grounded) seen.rise = 0;
  seen.onGround = !seen.grounded   ? 0
                  : body_.grounded ? static_cast<uint8_t>(std::min(body_.onGround + 1, 100))
                                   : 1;
  if (low != seen.low) {
    if (low &&
        std::all_of(seen.standUp.begin(), seen.standUp.end(), [](int16_t t) { return t <= 0; }))
      seen.standUp[0] = 45;
    seen.low = low;
    replan_ = true;
  }
  body_ = seen;
  lastZ_ = p.z;
  lastY_ = y;
}

void Autopilot::Replan() {
  ++plans_;
  plannedAt_ = frame_;
  // Along z from where the runner is now.
  origin_ += body_.z;
  body_.z = 0;
  seen_.erase(std::remove_if(seen_.begin(), seen_.end(),
                             [&](const SeenBlock& s) { return s.at.z1 < origin_ - kBehind; }),
              seen_.end());
  blocks_.clear();
  for (const SeenBlock& s : seen_) {
    plan::Block b = s.at;
    b.z0 = static_cast<float>(b.z0 - origin_);
    b.z1 = static_cast<float>(b.z1 - origin_);
    blocks_.push_back(b);
  }
  fixed_.clear();
  for (const Swiped& s : swiped_)
    if (s.frame > frame_ - plan::kSwipeGap)
      fixed_.push_back({static_cast<int>(s.frame - frame_), s.way});
  hint_.clear();
  for (size_t i = nextMove_; i < plan_.size(); ++i) {
    const int64_t at = planFrame_ + plan_[i].frame;
    if (at - plan::kLatency >= frame_)
      hint_.push_back({static_cast<int>(at - frame_), plan_[i].way});
  }
  const int frames =
      static_cast<int>(std::max(1.f, static_cast<float>(seenTo_ - origin_ - 5) / forward_));
  bool through = false;
  for (float margin : kMargins) {
    world_.Set(blocks_, margin);
    through = planner_.Search(body_, world_, forward_, frames, fixed_, hint_, kBudget, plan_);
    tries_ += planner_.tries();
    if (through) break;
    hint_ = plan_;
  }
  planFrame_ = frame_;
  planFrames_ = through ? frames : 0;
  course_ = planner_.course();
  nextMove_ = 0;
  while (nextMove_ < plan_.size() && plan_[nextMove_].frame < plan::kLatency) ++nextMove_;
  replan_ = false;
  fresh_ = false;
  if (!through) plannedAt_ = frame_ + kRetryGap - kReplanGap;
}

void Autopilot::SteerAloft(const engine::Vector3& p) {
  // A flight ends with a drop onto the track wherever the runner is then: up at the ceiling it
  // keeps to the lane whose next block is furthest ahead, so that it comes down with room to
  // act. A lane change takes a while to ease over: one at a time.
  if (swipe_.busy() || frame_ - aloftSwipe_ < kAloftGap) return;
  std::array<float, 3> room{};
  for (size_t l = 0; l < 3; ++l) {
    room[l] = kView;
    for (const SeenBlock& s : seen_) {
      if (s.at.x1 <= kLanes[l] || s.at.x0 >= kLanes[l] || s.at.z1 < p.z) continue;
      room[l] = std::min(room[l], std::max(0.f, s.at.z0 - p.z));
    }
  }
  const auto lane = static_cast<size_t>(std::clamp(std::lround(p.x / 2) + 1, 0L, 2L));
  size_t best = lane;
  for (size_t l = 0; l < 3; ++l)
    if (room[l] > room[best] + kAloftMargin) best = l;
  if (best == lane) return;
  Queue(best < lane ? Swipe::Way::Left : Swipe::Way::Right);
  aloftSwipe_ = frame_;
}

void Autopilot::Play() {
  while (nextMove_ < plan_.size()) {
    const plan::Move& m = plan_[nextMove_];
    const int64_t queueAt = planFrame_ + m.frame - plan::kLatency;
    if (queueAt > frame_) return;
    ++nextMove_;
    if (queueAt == frame_ && !swipe_.busy()) {
      Queue(m.way);
      return;
    }
    replan_ = true;  // too late for it
  }
}

void Autopilot::EndOfFrame() {
  engine::Engine& e = engine::Engine::Get();
  // Under the host's cover the game does not run, and neither does its player.
  if (!enabled_ || e.applicationPaused()) return;
  if (swipe_.busy()) swipe_.Step(e);
  if (steerUntil_ >= 0 && engine::Time::time() >= steerUntil_) return;
  engine::GameObject* player = engine::GameObject::FindWithTag("Player");
  if (!player || !player->activeInHierarchy()) {
    watching_ = false;
    return;
  }
  const engine::Vector3 p = player->transform()->position();
  const auto* body = player->GetComponent<engine::CharacterController>();
  const bool low = body && body->height() < 2;
  ++frame_;
  if (!watching_) {
    // From scratch: everything ahead, and the runner as it is.
    watching_ = true;
    seen_.clear();
    swiped_.clear();
    plan_.clear();
    origin_ = p.z;
    body_ = plan::Body{};
    body_.x = body_.lane = std::round(p.x / 2) * 2;
    body_.x = p.x;
    body_.y = p.y - kSkin;
    body_.low = low;
    lastZ_ = p.z;
    lastY_ = body_.y;
    measured_ = 0;
    still_ = 0;
    forward_ = 0;
    zs_[static_cast<size_t>(frame_ % kSpeedFrames)] = p.z;
    seenTo_ = p.z - kBehind;
    See(p.z - kBehind, p.z + kView);
    replan_ = true;
    return;
  }
  const int wasStill = still_;
  Observe(p, low);
  if (p.z + kView > seenTo_ + kLookEvery) See(seenTo_ - 1, p.z + kView);
  // Held where it was for a while (a death, and a revive after it): it looks at everything
  // again once the runner is off.
  if (wasStill > 20 && still_ == 0) {
    watching_ = false;
    return;
  }
  if (still_ > 0 || forward_ <= 0) return;
  if (p.y - kSkin > kFlying) {
    plan_.clear();
    replan_ = true;
    SteerAloft(p);
    return;
  }
  const bool due = replan_ || fresh_ || frame_ - planFrame_ >= planFrames_ / 2;
  if (due && frame_ - plannedAt_ >= kReplanGap) Replan();
  Play();
}

}  // namespace sim
