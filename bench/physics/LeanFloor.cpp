#include "bench/physics/LeanFloor.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "bench/physics/RunWorkload.h"

namespace bench {

namespace {

namespace w = run_workload;

// The engine's character controller's constants, for the same moves.
constexpr float kBackoff = 0.002f;
constexpr float kTouching = 5e-5f;
constexpr float kLeastRoom = 2e-4f;
constexpr float kMinMove = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kPenetrationSlop = 1e-4f;
constexpr float kStepTolerance = 0.01f;
constexpr float kProbeInset = 0.01f;
constexpr float kProbeHeight = 0.1f;
constexpr float kSameFace = 0.99f;
constexpr float kAlongSurface = 1e-3f;
constexpr float kGlanceMin = 1e-3f;
constexpr float kGlanceReach = 0.05f;
constexpr float kGlanceClearance = 0.01f;
constexpr float kEdgeTolerance = 0.01f;
constexpr float kStepOffset = 0.3f;
const float kCosSlope = std::cos(45.f * 3.14159265f / 180);
constexpr float kTouchSlop = 1e-3f;  // trigger contacts: shapes this close touch
constexpr float kOriginReach = 256;

// The grown capsule: the sweeps' radius, and half the distance between its end spheres' centres.
constexpr float kRadius = w::kCapsuleRadius + w::kCapsuleSkin;
constexpr float kHalf = (w::kCapsuleHeight - 2 * w::kCapsuleRadius) / 2;

bool IsTrigger(const btCollisionObject* o) {
  return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
}
bool IsBox(const btCollisionObject* o) {
  return o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}
const btBoxShape* BoxOf(const btCollisionObject* o) {
  return static_cast<const btBoxShape*>(o->getCollisionShape());
}

float Length(const btVector3& v) { return v.length(); }
// Divided component by component, as the engine's vectors are (Bullet's multiply by the inverse,
// which rounds otherwise: the two runs would part over a thousandth of a millimetre).
btVector3 Over(const btVector3& v, float s) { return btVector3(v.x() / s, v.y() / s, v.z() / s); }
btVector3 Min(btVector3 a, const btVector3& b) {
  a.setMin(b);
  return a;
}
btVector3 Max(btVector3 a, const btVector3& b) {
  a.setMax(b);
  return a;
}

// Only what the move goes into stops it: a surface it slides along or leaves is no hit.
struct SweepResult : btCollisionWorld::ClosestConvexResultCallback {
  SweepResult(const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), along((to - from).normalized()) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool inWorld) override {
    const btVector3 n =
        inWorld ? hit.m_hitNormalLocal
                : hit.m_hitCollisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
    if (n.dot(along) > -kAlongSurface) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(hit, inWorld);
  }
  btVector3 along;
};

// What a ray meets of an unrotated box, from its faces; a ray that starts inside meets nothing.
bool BoxRay(const btCollisionObject* o, const btVector3& from, const btVector3& to, float& fraction,
            btVector3& normal) {
  const btVector3 half = BoxOf(o)->getHalfExtentsWithMargin();
  const btVector3& c = o->getWorldTransform().getOrigin();
  const btVector3 lo = c - half, hi = c + half, d = to - from;
  float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (from[i] < lo[i] || from[i] > hi[i]) return false;
      continue;
    }
    float a = (lo[i] - from[i]) / d[i], b = (hi[i] - from[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > enter) {
      enter = a;
      axis = i;
    }
    leave = std::min(leave, b);
  }
  if (axis < 0 || enter > leave || enter <= 0 || enter > 1) return false;
  fraction = enter;
  normal.setZero();
  normal[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

// The same for a sphere: Bullet's GJK ray, which meets a sphere a ray only grazes a little
// sooner than its centre and radius would say. A ray that starts inside meets nothing.
bool SphereRay(const btCollisionObject* o, const btVector3& from, const btVector3& to) {
  const float r = static_cast<const btSphereShape*>(o->getCollisionShape())->getRadius();
  if ((from - o->getWorldTransform().getOrigin()).length() < r) return false;
  const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                  o->getWorldTransform(), cb);
  return cb.hasHit();
}

}  // namespace

LeanFloor::LeanFloor()
    : dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &config_),
      coin_(w::kCoinRadius),
      sweep_(kRadius, 2 * kHalf),
      cap_(kRadius),
      pos_(0, w::kStartHeight, 0) {
  world_.setForceUpdateAllAabbs(false);
  for (int i = 0; i < w::kTrackSegments; ++i) track_.push_back(MakeSegment(true, i - 1));
  for (int i = 0; i < w::kSideSegments; ++i) sides_.push_back(MakeSegment(false, i - 1));
  touching_.reserve(kMaxNear);
  touchedBefore_.reserve(kMaxNear);
}

btBoxShape* LeanFloor::BoxShape(float wd, float h, float d) {
  auto& shape = boxes_[std::tuple(wd, h, d)];
  if (!shape) shape = std::make_unique<btBoxShape>(btVector3(wd, h, d) * 0.5f);
  return shape.get();
}

btCollisionObject* LeanFloor::Add(btCollisionShape* shape, const btVector3& at, bool trigger) {
  auto& o = objects_.emplace_back(std::make_unique<btCollisionObject>());
  o->setCollisionShape(shape);
  o->getWorldTransform().setOrigin(at - origin_);
  o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                       (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, 0);
  return o.get();
}

LeanFloor::Segment LeanFloor::MakeSegment(bool track, int index) {
  Segment s;
  s.z = static_cast<float>(index) * (track ? w::kTrackLength : w::kSideLength);
  for (const w::Box& b :
       track ? std::span<const w::Box>(w::kTrackBoxes) : std::span<const w::Box>(w::kSideBoxes))
    s.objects.push_back(Add(BoxShape(b.w, b.h, b.d), btVector3(b.x, b.y, s.z + b.z), false));
  if (track)
    for (int i = 0; i < w::kCoinsPerTrackSegment; ++i)
      s.objects.push_back(
          Add(&coin_, btVector3(w::kLanes[w::CoinLane(i)], w::kCoinY, s.z + w::CoinZ(i)), true));
  return s;
}

void LeanFloor::Recycle(std::deque<Segment>& row, float length) {
  if (row.front().z + length > pos_.z() - length) return;
  Segment s = std::move(row.front());
  row.pop_front();
  const float by = row.back().z + length - s.z;
  s.z += by;
  // Their volumes in the broadphase exact, as when they were added: the world's own update pads
  // them by the contact threshold, for pairs that nothing here makes, and every sweep past them
  // would then run a narrow phase.
  for (btCollisionObject* o : s.objects) {
    o->getWorldTransform().getOrigin() += btVector3(0, 0, by);
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    broadphase_.setAabb(o->getBroadphaseHandle(), lo, hi, &dispatcher_);
  }
  row.push_back(std::move(s));
  ++recycled;
}

namespace {
void Translate(btDbvtNode* node, const btVector3& by) {
  if (!node) return;
  node->volume.tMins() += by;
  node->volume.tMaxs() += by;
  if (node->isinternal()) {
    Translate(node->childs[0], by);
    Translate(node->childs[1], by);
  }
}
}  // namespace

void LeanFloor::FollowRunner() {
  if ((pos_ - origin_).length() <= kOriginReach) return;
  const btVector3 by = origin_ - pos_;
  origin_ = pos_;
  for (btDbvt& set : broadphase_.m_sets) Translate(set.m_root, by);
  for (auto& o : objects_) {
    o->getWorldTransform().getOrigin() += by;
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    proxy->m_aabbMin += by;
    proxy->m_aabbMax += by;
  }
}

void LeanFloor::Frame() {
  // Fixed steps as the engine counts them: every 0.02 s of the frames' time.
  accumulator_ += w::kFrameSeconds;
  while (accumulator_ >= w::kStepSeconds - 1e-9) {
    accumulator_ -= w::kStepSeconds;
    Step();
  }
  const float dt = static_cast<float>(w::kFrameSeconds);
  vy_ -= w::kGravity * dt;
  Move({w::LaneEasing(pos_.x(), w::LaneAt(frame_), dt), vy_ * dt, w::kSpeed * dt});
  if (grounded_) vy_ = 0;
  Recycle(track_, w::kTrackLength);
  Recycle(sides_, w::kSideLength);
  ++frame_;
}

// ---- queries -----------------------------------------------------------------------------------

void LeanFloor::Near(const btVector3& lo, const btVector3& hi, NearList& out) const {
  struct Collect : btBroadphaseAabbCallback {
    NearList* list;
    bool process(const btBroadphaseProxy* p) override {
      if (list->count < kMaxNear)
        list->objects[list->count++] = static_cast<const btCollisionObject*>(p->m_clientObject);
      return true;
    }
  } collect;
  collect.list = &out;
  out.count = 0;
  const_cast<btDbvtBroadphase&>(broadphase_).aabbTest(lo, hi, collect);
}

bool LeanFloor::Ray(const btVector3& from, const btVector3& to) const {
  NearList near;
  Near(Min(from, to), Max(from, to), near);
  for (int i = 0; i < near.count; ++i) {
    const btCollisionObject* o = near.objects[i];
    float f;
    btVector3 n;
    if (IsBox(o) ? BoxRay(o, from, to, f, n) : SphereRay(o, from, to)) return true;
  }
  return false;
}

LeanFloor::Hit LeanFloor::Sweep(const btConvexShape* shape, const btVector3& from,
                                const btVector3& to) const {
  const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  btVector3 lo0, hi0, lo1, hi1;
  shape->getAabb(a, lo0, hi0);
  shape->getAabb(b, lo1, hi1);
  NearList near;
  Near(Min(lo0, lo1), Max(hi0, hi1), near);
  SweepResult result(from, to);
  for (int i = 0; i < near.count && result.m_closestHitFraction > 0; ++i) {
    const btCollisionObject* o = near.objects[i];
    if (IsTrigger(o)) continue;
    btCollisionWorld::objectQuerySingle(shape, a, b, const_cast<btCollisionObject*>(o),
                                        o->getCollisionShape(), o->getWorldTransform(), result, 0);
  }
  Hit h;
  if (!result.hasHit()) return h;
  h.hit = true;
  h.fraction = result.m_closestHitFraction;
  h.normal = result.m_hitNormalWorld.normalized();
  h.point = result.m_hitPointWorld;
  h.object = result.m_hitCollisionObject;
  return h;
}

LeanFloor::Hit LeanFloor::SweepVertical(const btVector3& centre, float dy) const {
  const btVector3 end = centre + btVector3(0, dy > 0 ? kHalf : -kHalf, 0);
  return Sweep(&cap_, end, end + btVector3(0, dy, 0));
}

void LeanFloor::Step() {
  const btVector3 centre = pos_ + btVector3(0, w::kCapsuleHeight / 2, 0) - origin_;
  for (btVector3 dir : {btVector3(1, 0, 0), btVector3(-1, 0, 0), btVector3(0, 0, 1)})
    rayHits += Ray(centre, centre + dir * w::kRayLength) ? 1 : 0;
  Touch();
}

// The coins the runner's capsule touches now, counted in the step they are first touched.
void LeanFloor::Touch() {
  const btVector3 centre = pos_ + btVector3(0, w::kCapsuleHeight / 2, 0) - origin_;
  const btVector3 bottom = centre - btVector3(0, kHalf, 0), top = centre + btVector3(0, kHalf, 0);
  const btVector3 reach(w::kCapsuleRadius, w::kCapsuleRadius, w::kCapsuleRadius);
  NearList near;
  Near(bottom - reach, top + reach, near);
  touching_.clear();
  for (int i = 0; i < near.count; ++i) {
    const btCollisionObject* o = near.objects[i];
    if (!IsTrigger(o)) continue;
    const btVector3& c = o->getWorldTransform().getOrigin();
    const btVector3 nearest(centre.x(), std::clamp(c.y(), bottom.y(), top.y()), centre.z());
    const float contact = w::kCoinRadius + w::kCapsuleRadius + kTouchSlop;
    if ((c - nearest).length2() <= contact * contact) touching_.push_back(o);
  }
  std::sort(touching_.begin(), touching_.end());
  for (const btCollisionObject* o : touching_)
    if (!std::binary_search(touchedBefore_.begin(), touchedBefore_.end(), o)) ++coins;
  touchedBefore_.swap(touching_);
}

// ---- the controller
// ------------------------------------------------------------------------------

void LeanFloor::Move(const btVector3& motion) {
  FollowRunner();
  const btVector3 start = pos_ + btVector3(0, w::kCapsuleHeight / 2, 0) - origin_;
  btVector3 centre = start;
  Recover(centre);
  footStart_ = centre.y() - kHalf - kRadius;
  startedOnSomething_ = grounded_ || footing_;
  bool below = false, met = false;
  const btVector3 side(motion.x(), 0, motion.z());
  if (side.length() < kMinMove) {
    Drop(centre, -motion.y(), below, met);
  } else {
    const btVector3 before = centre;
    if (Slide(centre, side, below)) {
      // A wall took part of the move: try again stepped up, so that the side pass clears low
      // ledges; the down pass undoes the step where there is nothing to stand on.
      btVector3 stepped = before;
      bool stepBelow = false, stepMet = false;
      const float up = Rise(stepped, kStepOffset);
      Slide(stepped, side, stepBelow);
      if (Drop(stepped, up - motion.y(), stepBelow, stepMet) || up <= 0) {
        centre = stepped;
        below = stepBelow;
        met = stepMet;
      } else {
        Drop(centre, -motion.y(), below, met);
      }
    } else {
      Drop(centre, -motion.y(), below, met);
    }
  }
  pos_ += centre - start;
  grounded_ = below;
  footing_ = met;
}

// Pushes the grown capsule out of the boxes it was put into: by the distance of its core segment
// from each box's core, less both margins, which is what GJK finds for these shapes.
void LeanFloor::Recover(btVector3& centre) const {
  for (int i = 0; i < kRecoverIterations; ++i) {
    const btVector3 reach(kRadius, kHalf + kRadius, kRadius);
    NearList near;
    Near(centre - reach, centre + reach, near);
    float deepest = 0;
    btVector3 push(0, 0, 0);
    for (int k = 0; k < near.count; ++k) {
      const btCollisionObject* o = near.objects[k];
      if (IsTrigger(o) || !IsBox(o)) continue;
      const btBoxShape* box = BoxOf(o);
      const btVector3 core = box->getHalfExtentsWithoutMargin();
      const btVector3 d = centre - o->getWorldTransform().getOrigin();
      const btVector3 gap(std::max(0.f, std::fabs(d.x()) - core.x()),
                          std::max(0.f, std::fabs(d.y()) - kHalf - core.y()),
                          std::max(0.f, std::fabs(d.z()) - core.z()));
      const float dist = gap.length();
      const float depth = kRadius + box->getMargin() - dist;
      if (depth <= kPenetrationSlop || depth <= deepest) continue;
      deepest = depth;
      if (dist > 0) {
        push = btVector3(d.x() < 0 ? -gap.x() : gap.x(), d.y() < 0 ? -gap.y() : gap.y(),
                         d.z() < 0 ? -gap.z() : gap.z()) *
               (depth / dist);
      } else {  // the core segment is inside the box's core: out by the shortest way
        const btVector3 out(core.x() - std::fabs(d.x()), core.y() + kHalf - std::fabs(d.y()),
                            core.z() - std::fabs(d.z()));
        const int axis = out.minAxis();
        push.setZero();
        push[axis] = (d[axis] < 0 ? -1 : 1) * (out[axis] + kRadius + box->getMargin());
        deepest = push[axis] < 0 ? -push[axis] : push[axis];
      }
    }
    if (deepest <= 0) return;
    centre += push * 1.01f;
  }
}

namespace {

float Approach(float fraction, const btVector3& dir, float len, btVector3& centre,
               btVector3& remaining) {
  const float travel = fraction * len;
  const float gone = std::max(0.f, travel - kBackoff);
  centre += dir * gone;
  remaining -= dir * gone;
  return travel - gone;
}

void KeepRoom(float room, const btVector3& dir, const btVector3& away, btVector3& centre) {
  const float across = room * -dir.dot(away);
  if (across < kTouching) centre += away * (kLeastRoom - std::max(0.f, across));
}

bool OnEdge(const btCollisionObject* o, const btVector3& point) {
  if (!IsBox(o)) return false;
  const btVector3 half = BoxOf(o)->getHalfExtentsWithMargin();
  const btVector3 local = o->getWorldTransform().invXform(point);
  const float within = BoxOf(o)->getMargin() + kEdgeTolerance;
  int faces = 0;
  for (int i = 0; i < 3; ++i) faces += std::fabs(local[i]) > half[i] - within;
  return faces >= 2;
}

// Whether the ray from `from` along `by` meets the object, by Bullet's own ray test (rare: only
// where the capsule meets an edge).
bool Meets(const btCollisionObject* o, const btVector3& from, const btVector3& by) {
  const btTransform a(btQuaternion::getIdentity(), from);
  const btTransform b(btQuaternion::getIdentity(), from + by);
  btCollisionWorld::ClosestRayResultCallback cb(a.getOrigin(), b.getOrigin());
  btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                  o->getWorldTransform(), cb);
  return cb.hasHit();
}

}  // namespace

bool LeanFloor::Slide(btVector3& centre, btVector3 remaining, bool& below) const {
  btVector3 planes[kSlideIterations];
  int planeCount = 0;
  bool walled = false;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float len = Length(remaining);
    if (len < kMinMove) return walled;
    const Hit h = Sweep(&sweep_, centre, centre + remaining);
    if (!h.hit) {
      centre += remaining;
      return walled;
    }
    const btVector3 dir = Over(remaining, len);
    KeepRoom(Approach(h.fraction, dir, len, centre, remaining), dir, h.normal, centre);
    btVector3 n = h.normal;
    if (Glance(centre, remaining, h)) continue;
    if (IsGround(h, centre)) {
      below = true;
    } else {
      walled = true;
      // A wall, or a ledge too high to step on: it must not lift the runner.
      const btVector3 flat(n.x(), 0, n.z());
      if (flat.length() > 1e-4f) n = flat.normalized();
    }
    const float into = remaining.dot(n);
    if (into < 0) remaining -= n * into;
    for (int p = 0; p < planeCount; ++p) {
      if (remaining.dot(planes[p]) >= -1e-6f) continue;
      const btVector3 crease = planes[p].cross(n);
      const float cl = crease.length();
      remaining = cl > 1e-6f ? crease * (remaining.dot(crease) / (cl * cl)) : btVector3(0, 0, 0);
    }
    planes[planeCount++] = n;
  }
  return walled;
}

// Where the capsule only clips a box's edge or corner, it moves aside just enough to pass and
// goes on at full length; not where the box stands across its axis's path, nor up from the
// ground beyond the step offset, nor where the way aside or on meets the same face.
bool LeanFloor::Glance(btVector3& centre, const btVector3& remaining, const Hit& h) const {
  const float len = Length(remaining);
  if (len < kMinMove || !OnEdge(h.object, h.point)) return false;
  const btVector3 dir = Over(remaining, len);
  const btVector3 axis(centre.x(), std::clamp(h.point.y(), centre.y() - kHalf, centre.y() + kHalf),
                       centre.z());
  const btVector3 reach = h.point - axis;
  const float ahead = reach.dot(dir);
  const btVector3 off = reach - dir * ahead;
  const float beside = Length(off);
  if (ahead <= 0 || beside < kGlanceMin) return false;
  const btVector3 aside = off * (-(kRadius - beside + kGlanceClearance) / beside);
  if (startedOnSomething_ && aside.y() > kStepOffset + kStepTolerance) return false;
  if (Meets(h.object, axis, dir * (ahead + kGlanceReach))) return false;
  if (Sweep(&sweep_, centre, centre + aside).hit) return false;
  const Hit next = Sweep(&sweep_, centre + aside, centre + aside + remaining);
  if (next.hit && next.object == h.object && next.normal.dot(h.normal) > kSameFace) return false;
  centre += aside;
  return true;
}

// Ground the side pass may walk up: a gentle face, or an edge no higher than the step offset.
bool LeanFloor::IsGround(const Hit& h, const btVector3& centre) const {
  if (h.normal.y() < kCosSlope) return false;
  if (h.point.y() - footStart_ <= kStepOffset + kStepTolerance) return true;
  return SurfaceUnder(h.point, centre).dot(h.normal) > kSameFace;
}

float LeanFloor::Rise(btVector3& centre, float distance) const {
  if (distance < kMinMove) return 0;
  const Hit h = SweepVertical(centre, distance);
  const float gone = h.hit ? std::max(0.f, h.fraction * distance - kBackoff) : distance;
  centre.setY(centre.y() + gone);
  return gone;
}

bool LeanFloor::Drop(btVector3& centre, float distance, bool& below, bool& met) const {
  btVector3 remaining(0, -distance, 0);
  bool slid = false;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float len = Length(remaining);
    if (len < kMinMove) return !slid;
    const bool straight = remaining.x() == 0 && remaining.z() == 0;
    const Hit h = straight ? SweepVertical(centre, remaining.y())
                           : Sweep(&sweep_, centre, centre + remaining);
    if (!h.hit) {
      centre += remaining;
      return !slid;
    }
    met = true;
    const btVector3 dir = Over(remaining, len);
    const float room = Approach(h.fraction, dir, len, centre, remaining);
    if (StandsOn(h, centre)) {
      below = true;
      return !slid && h.point.y() - footStart_ <= kStepOffset + kStepTolerance;
    }
    KeepRoom(room, dir, h.normal, centre);
    remaining -= h.normal * std::min(0.f, remaining.dot(h.normal));
    slid = true;
  }
  return false;
}

// Walkable ground, or the edge of it no higher above the capsule's bottom than the step offset.
bool LeanFloor::StandsOn(const Hit& h, const btVector3& centre) const {
  if (h.normal.y() >= kCosSlope) return true;
  if (h.normal.y() <= 0) return false;
  const float bottom = centre.y() - kHalf - kRadius;
  return h.point.y() - bottom <= kStepOffset + kStepTolerance &&
         SurfaceUnder(h.point, centre).y() >= kCosSlope;
}

// The face just beyond a contact on an edge, seen from above.
btVector3 LeanFloor::SurfaceUnder(const btVector3& contact, const btVector3& centre) const {
  btVector3 out(contact.x() - centre.x(), 0, contact.z() - centre.z());
  const float len = Length(out);
  const btVector3 at = contact + (len > 1e-4f ? out * (kProbeInset / len) : btVector3(0, 0, 0));
  // Bullet's GJK ray, as the engine's probe: it meets a box's edge rounded by its margin.
  const btVector3 from = at + btVector3(0, kProbeHeight, 0),
                  to = at - btVector3(0, kProbeHeight, 0);
  const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
  NearList near;
  Near(Min(from, to), Max(from, to), near);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  for (int i = 0; i < near.count; ++i)
    if (!IsTrigger(near.objects[i]))
      btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(near.objects[i]),
                                      near.objects[i]->getCollisionShape(),
                                      near.objects[i]->getWorldTransform(), cb);
  return cb.hasHit() ? cb.m_hitNormalWorld.normalized() : btVector3(0, 0, 0);
}

}  // namespace bench
