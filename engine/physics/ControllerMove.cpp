// Collide-and-slide motion of character controllers: an up pass (the jump, or the step
// offset), a side pass and a down pass, each swept with the capsule grown by the skin width.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// Room left between the grown capsule and what a sweep stopped at: without it the next sweep
// along that surface would start touching it.
constexpr float kBackoff = 0.002f;
// Where a move leaves less room than kTouching across what it slides on, it steps off to
// kLeastRoom: still within the distance at which a sweep stops at once.
constexpr float kTouching = 5e-5f;
constexpr float kLeastRoom = 2e-4f;
constexpr float kMinMove = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr btScalar kPenetrationSlop = 1e-4f;
constexpr float kStepTolerance = 0.01f;
constexpr float kProbeInset = 0.01f;
constexpr float kProbeHeight = 0.1f;
constexpr float kSameFace = 0.99f;
// A move at a smaller slant into a surface (the cosine to its plane) runs along it.
constexpr btScalar kAlongSurface = 1e-3f;
// Glancing off an edge: nearer the axis's path than kGlanceMin, what the capsule meets stands
// in its way; the axis's path is looked along kGlanceReach beyond the contact; the capsule
// moves aside to kGlanceClearance beyond the edge (a sweep reports a rounded edge a little
// early); a contact within kEdgeTolerance of a box's rounding of two faces is on an edge.
constexpr float kGlanceMin = 1e-3f;
constexpr float kGlanceReach = 0.05f;
constexpr float kGlanceClearance = 0.01f;
constexpr btScalar kEdgeTolerance = 0.01f;

// What may stop a controller: solid colliders of the layers its mask has, not part of its own
// body.
struct Stopper {
  const ColliderEntry& self;
  uint32_t mask;
  bool Blocks(const btBroadphaseProxy* proxy) const {
    const ColliderEntry* e = physics_detail::EntryOf(proxy);
    return e && e != &self && !e->trigger && (e->layerBit & mask) &&
           (!e->owner || e->owner != self.owner);
  }
};

// Only what the move goes into stops it: a surface the capsule slides along, or leaves, is no
// hit, however close it lies (a controller rests on the ground and against walls within the
// sweep's tolerance).
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(const Stopper& stops, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), stops_(stops), along_((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestConvexResultCallback::needsCollision(proxy) && stops_.Blocks(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorld) override {
    const btVector3 n = normalInWorld ? hit.m_hitNormalLocal
                                      : hit.m_hitCollisionObject->getWorldTransform().getBasis() *
                                            hit.m_hitNormalLocal;
    if (n.dot(along_) > -kAlongSurface) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(hit, normalInWorld);
  }

 private:
  const Stopper& stops_;
  btVector3 along_;
};

// Sweeps the shape against each candidate the broadphase hands it, as the world's own sweep does.
class SweepCandidates : public btBroadphaseAabbCallback {
 public:
  SweepCandidates(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                  SweepCallback& result)
      : shape_(shape), from_(from), to_(to), result_(result) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    btCollisionWorld::objectQuerySingle(shape_, from_, to_, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result_, 0);
    return true;
  }

 private:
  const btConvexShape* shape_;
  const btTransform& from_;
  const btTransform& to_;
  SweepCallback& result_;
};

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const Stopper& stops, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), stops_(stops) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestRayResultCallback::needsCollision(proxy) && stops_.Blocks(proxy);
  }

 private:
  const Stopper& stops_;
};

// Finds the deepest penetration of the capsule into something solid.
class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
 public:
  PenetrationCallback(const Stopper& stops, const btCollisionObject* probe)
      : stops_(stops), probe_(probe) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && stops_.Blocks(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    btScalar depth = -cp.getDistance();
    if (depth > kPenetrationSlop && depth > deepest) {
      deepest = depth;
      // The normal points from the second object to the first.
      btVector3 n = cp.m_normalWorldOnB;
      push = (w0->getCollisionObject() == probe_ ? n : -n) * depth;
    }
    return 0;
  }
  btScalar deepest = 0;
  btVector3 push{0, 0, 0};

 private:
  const Stopper& stops_;
  const btCollisionObject* probe_;
};

struct SweepHit {
  bool hit = false;
  float fraction = 1;
  Vector3 normal{0, 0, 0};
  Vector3 point{0, 0, 0};
  const btCollisionObject* object = nullptr;
};

class Mover {
 public:
  Mover(btCollisionWorld& world, ColliderEntry& self, uint32_t mask, float cosSlope,
        float stepOffset)
      : world_(world),
        self_(self),
        stops_{self, mask},
        cosSlope_(cosSlope),
        stepOffset_(stepOffset) {}

  SweepHit Sweep(const Vector3& from, const Vector3& to) const {
    return Sweep(self_.sweepShape, from, to);
  }

  // The end sphere of the capsule that leads a vertical move.
  SweepHit SweepVertical(const Vector3& from, float dy) const {
    Vector3 end = from + Vector3(0, dy > 0 ? self_.sweepHalf : -self_.sweepHalf, 0);
    return Sweep(self_.sweepCap, end, end + Vector3(0, dy, 0));
  }

  SweepHit Sweep(const btConvexShape* shape, const Vector3& from, const Vector3& to) const {
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(stops_, a.getOrigin(), b.getOrigin());
    // The candidates are what the box around the swept shape holds: the shape only moves, so
    // that box holds all it passes, and it is cheaper to find than the world's own sweep walk.
    btVector3 lo, hi, lo1, hi1;
    shape->getAabb(a, lo, hi);
    shape->getAabb(b, lo1, hi1);
    lo.setMin(lo1);
    hi.setMax(hi1);
    SweepCandidates candidates(shape, a, b, cb);
    world_.getBroadphase()->aabbTest(lo, hi, candidates);
    SweepHit h;
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    h.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    h.point = FromBt(cb.m_hitPointWorld);
    h.object = cb.m_hitCollisionObject;
    return h;
  }

  // Pushes the capsule out of solid colliders it was put into (by game code, or by something
  // that moved onto it), to its skin's distance: a move that began inside its skin would see
  // only the edges beyond what it is sunk into, and be lifted by each seam of a floor.
  void Recover(Vector3& pos) const {
    btCollisionObject probe;
    probe.setCollisionShape(self_.sweepShape);
    for (int i = 0; i < kRecoverIterations; ++i) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      PenetrationCallback cb(stops_, &probe);
      world_.contactTest(&probe, cb);
      if (cb.deepest <= 0) return;
      pos += FromBt(cb.push) * 1.01f;
    }
  }

  // Goes as far along dir as the sweep that met h (of length len) allows, to the room to leave
  // short of what it met. Returns the room left along dir.
  static float Approach(const SweepHit& h, const Vector3& dir, float len, Vector3& pos,
                        Vector3& remaining) {
    const float travel = h.fraction * len;
    const float gone = std::max(0.f, travel - kBackoff);
    pos += dir * gone;
    remaining -= dir * gone;
    return travel - gone;
  }

  // Where the move ran along the surface it slides on, or began next to it, the room left along
  // the move is next to none across it: it steps off along `away`, or the next sweep along the
  // surface may meet it again at once. (Resting on ground it stays where it is: a sweep from
  // there stops at once, which is cheap.)
  static void KeepRoom(float room, const Vector3& dir, const Vector3& away, Vector3& pos) {
    const float across = room * -glm::dot(dir, away);
    if (across < kTouching) pos += away * (kLeastRoom - std::max(0.f, across));
  }

  // Moves straight up as far as a ceiling allows; returns the distance gone.
  float Rise(Vector3& pos, float distance, bool& blocked) const {
    blocked = false;
    if (distance < kMinMove) return 0;
    SweepHit h = SweepVertical(pos, distance);
    blocked = h.hit;
    float gone = h.hit ? std::max(0.f, h.fraction * distance - kBackoff) : distance;
    pos.y += gone;
    return gone;
  }

  // Moves along the ground or through the air, sliding along what it meets. Returns whether
  // something it could neither walk up nor glance off took part of the move.
  bool Slide(Vector3& pos, Vector3 remaining, CollisionFlags& flags) const {
    Vector3 planes[kSlideIterations];
    int planeCount = 0;
    bool walled = false;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = glm::length(remaining);
      if (len < kMinMove) return walled;
      SweepHit h = Sweep(pos, pos + remaining);
      if (!h.hit) {
        pos += remaining;
        return walled;
      }
      const Vector3 dir = remaining / len;
      KeepRoom(Approach(h, dir, len, pos, remaining), dir, h.normal, pos);
      Vector3 n = h.normal;
      if (Glance(pos, remaining, h)) {
        flags |= CollisionFlags::Sides;
        continue;
      }
      if (IsGround(h, pos)) {
        flags |= CollisionFlags::Below;
      } else {
        flags |= CollisionFlags::Sides;
        walled = true;
        // A wall, or a ledge too high to step on: it must not lift the controller.
        Vector3 flat(n.x, 0, n.z);
        if (glm::length(flat) > 1e-4f) n = glm::normalize(flat);
      }
      float into = glm::dot(remaining, n);
      if (into < 0) remaining -= n * into;
      for (int p = 0; p < planeCount; ++p) {
        if (glm::dot(remaining, planes[p]) >= -1e-6f) continue;
        // Caught between two surfaces: only their crease is free.
        Vector3 crease = glm::cross(planes[p], n);
        float cl = glm::length(crease);
        remaining = cl > 1e-6f ? crease * (glm::dot(remaining, crease) / (cl * cl)) : Vector3(0);
      }
      planes[planeCount++] = n;
    }
    return walled;
  }

  // Where the capsule only clips a block's edge or corner with its side or a rounded end (a
  // corner beside its path, an edge below its bottom), it glances off: it moves aside just
  // enough to pass and goes on at full length, where sliding along the contact would spend most
  // of the move. Not off a face, nor where the block stands across the path of the capsule's
  // axis (met head-on, it stops the capsule), nor where moving aside meets the same face again,
  // nor up from the ground (ledges are climbed by the step offset alone). Returns whether it
  // moved aside.
  bool Glance(Vector3& pos, const Vector3& remaining, const SweepHit& h) const {
    const float len = glm::length(remaining);
    if (len < kMinMove || !OnEdge(*h.object, h.point)) return false;
    const Vector3 dir = remaining / len;
    const Vector3 axis(
        pos.x, std::clamp(h.point.y, pos.y - self_.sweepHalf, pos.y + self_.sweepHalf), pos.z);
    const Vector3 reach = h.point - axis;
    const float ahead = glm::dot(reach, dir);
    const Vector3 off = reach - dir * ahead;
    const float beside = glm::length(off);
    if (ahead <= 0 || beside < kGlanceMin) return false;
    const Vector3 aside = off * (-(self_.sweepRadius - beside + kGlanceClearance) / beside);
    if (startedOnSomething && aside.y > stepOffset_ + kStepTolerance) return false;
    if (Meets(*h.object, axis, dir * (ahead + kGlanceReach))) return false;
    if (Sweep(pos, pos + aside).hit) return false;
    const SweepHit next = Sweep(pos + aside, pos + aside + remaining);
    if (next.hit && next.object == h.object && glm::dot(next.normal, h.normal) > kSameFace)
      return false;
    pos += aside;
    return true;
  }

  // Whether the point (on its surface) lies on an edge or corner of a box: within its rounding
  // of two faces or more.
  static bool OnEdge(const btCollisionObject& object, const Vector3& point) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btVector3 local = object.getWorldTransform().invXform(ToBt(point));
    const btScalar within = shape->getMargin() + kEdgeTolerance;
    int faces = 0;
    for (int i = 0; i < 3; ++i) faces += std::fabs(local[i]) > half[i] - within;
    return faces >= 2;
  }

  // Whether the ray from `from` along `by` meets the object.
  static bool Meets(const btCollisionObject& object, const Vector3& from, const Vector3& by) {
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(from + by));
    btCollisionWorld::ClosestRayResultCallback cb(a.getOrigin(), b.getOrigin());
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(&object),
                                    object.getCollisionShape(), object.getWorldTransform(), cb);
    return cb.hasHit();
  }

  // Something met in the side pass that the controller may walk up: a gentle enough face, or
  // an edge no higher than the step offset.
  bool IsGround(const SweepHit& h, const Vector3& centre) const {
    if (h.normal.y < cosSlope_) return false;
    if (h.point.y - footStart <= stepOffset_ + kStepTolerance) return true;
    return glm::dot(SurfaceUnder(h.point, centre), h.normal) > kSameFace;
  }

  // Moves down and stands on what it meets: a controller does not slide down the slopes it may
  // walk. What it cannot stand on it slides off: a face steeper than the slope limit, or an edge
  // that the rounded bottom meets higher than the step offset (resting there, it would hang on
  // the edge in front of a face). Returns whether the move may end where it did when it is a
  // stepped one: in the air, or on ground no higher than the step offset above its start, and
  // never after sliding off something it could not stand on. `met` tells whether it met
  // anything below, to stand on or to slide off.
  bool Drop(Vector3& pos, float distance, CollisionFlags& flags, bool& met) const {
    Vector3 remaining(0, -distance, 0);
    bool slid = false;
    for (int i = 0; i < kSlideIterations; ++i) {
      const float len = glm::length(remaining);
      if (len < kMinMove) return !slid;
      // Straight down only the bottom sphere can meet anything first.
      const bool straight = remaining.x == 0 && remaining.z == 0;
      SweepHit h = straight ? SweepVertical(pos, remaining.y) : Sweep(pos, pos + remaining);
      if (!h.hit) {
        pos += remaining;
        return !slid;
      }
      met = true;
      const Vector3 dir = remaining / len;
      const float room = Approach(h, dir, len, pos, remaining);
      if (StandsOn(h, pos)) {
        flags |= CollisionFlags::Below;
        return !slid && h.point.y - footStart <= stepOffset_ + kStepTolerance;
      }
      KeepRoom(room, dir, h.normal, pos);
      flags |= CollisionFlags::Sides;
      remaining -= h.normal * std::min(0.f, glm::dot(remaining, h.normal));
      slid = true;
    }
    return false;
  }

  // Whether the capsule, centred at centre, may stand where the sweep met something below it: a
  // gentle enough face, or the edge of one no higher above its bottom than the step offset.
  bool StandsOn(const SweepHit& h, const Vector3& centre) const {
    if (h.normal.y >= cosSlope_) return true;
    if (h.normal.y <= 0) return false;
    const float bottom = centre.y - self_.sweepHalf - self_.sweepRadius;
    return h.point.y - bottom <= stepOffset_ + kStepTolerance &&
           SurfaceUnder(h.point, centre).y >= cosSlope_;
  }

  // Where the rounded bottom rests on a ledge's edge, the contact's normal says nothing of
  // the ledge: the face just beyond the contact, seen from above, does.
  Vector3 SurfaceUnder(const Vector3& contact, const Vector3& centre) const {
    Vector3 out(contact.x - centre.x, 0, contact.z - centre.z);
    float len = glm::length(out);
    Vector3 at = contact + (len > 1e-4f ? out * (kProbeInset / len) : Vector3(0));
    btVector3 from = ToBt(at + Vector3(0, kProbeHeight, 0));
    btVector3 to = ToBt(at - Vector3(0, kProbeHeight, 0));
    RayCallback cb(stops_, from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_.rayTest(from, to, cb);
    return cb.hasHit() ? glm::normalize(FromBt(cb.m_hitNormalWorld)) : Vector3(0);
  }

  float footStart = 0;  // bottom of the grown capsule when the move began
  // The last move ended on the ground, or on an edge it slid off: not in the air.
  bool startedOnSomething = false;

 private:
  btCollisionWorld& world_;
  ColliderEntry& self_;
  Stopper stops_;
  float cosSlope_;
  float stepOffset_;
};

}  // namespace

CollisionFlags PhysicsWorld::Move(CharacterController& cc, const Vector3& motion) {
  Impl& w = *impl_;
  w.FollowController(cc.transform()->position());
  w.SyncQueued();  // the controller included: game code may have placed it since
  ColliderEntry* self = w.EntryOf(cc);
  if (!self || cc.world_ != this) return CollisionFlags::None;

  const float skin = std::max(0.f, cc.skinWidth());
  const float sweepRadius = self->capsuleRadius + skin;
  w.SizeSweepShapes(*self, skin);
  const float stepOffset = std::max(0.f, cc.stepOffset());
  const float cosSlope = std::cos(math::Clamp(cc.slopeLimit(), 0.f, 90.f) * math::kDeg2Rad);
  Mover mover(w.world, *self, static_cast<uint32_t>(cc.collisionMask()), cosSlope, stepOffset);

  const Vector3 start = FromBt(self->object.getWorldTransform().getOrigin());
  Vector3 pos = start;
  CollisionFlags flags = CollisionFlags::None;
  mover.Recover(pos);
  mover.footStart = pos.y - self->capsuleHalf - sweepRadius;
  mover.startedOnSomething = cc.isGrounded() || cc.footing_;
  bool met = false;

  const Vector3 side(motion.x, 0, motion.z);
  const bool sideways = glm::length(side) >= kMinMove;
  bool blocked = false;
  if (motion.y > 0) {
    mover.Rise(pos, motion.y, blocked);
    if (blocked) flags |= CollisionFlags::Above;
    if (sideways) mover.Slide(pos, side, flags);
  } else if (!sideways) {
    mover.Drop(pos, -motion.y, flags, met);
  } else {
    const Vector3 before = pos;
    if (mover.Slide(pos, side, flags) && stepOffset > 0) {
      // Something stood in the way: try again stepped up, so that the side pass clears low
      // ledges; the down pass undoes the step where there is nothing to stand on.
      Vector3 stepPos = before;
      CollisionFlags stepFlags = CollisionFlags::None;
      float stepped = mover.Rise(stepPos, stepOffset, blocked);
      mover.Slide(stepPos, side, stepFlags);
      bool stepMet = false;
      if (mover.Drop(stepPos, stepped - motion.y, stepFlags, stepMet) || stepped <= 0) {
        pos = stepPos;
        flags = stepFlags;
        met = stepMet;
      } else {
        // The step ended on an edge too high or too steep to stand on: keep the plain move.
        mover.Drop(pos, -motion.y, flags, met);
      }
    } else {
      mover.Drop(pos, -motion.y, flags, met);
    }
  }

  Vector3 delta = pos - start;
  Transform* t = cc.transform();
  if (delta != Vector3(0)) t->SetPosition(t->position() + delta);
  float dt = Time::deltaTime();
  cc.velocity_ = dt > 0 ? delta / dt : Vector3(0);
  cc.flags_ = flags;
  cc.footing_ = met;
  return flags;
}

bool PhysicsWorld::Fits(const CharacterController& cc, float height, const Vector3& center) {
  Impl& w = *impl_;
  w.SyncQueued();
  ColliderEntry* self = w.EntryOf(cc);
  if (!self || cc.world_ != this) return true;
  const Transform& t = *cc.transform();
  const float r = self->capsuleRadius;
  const float total = std::max(height * std::fabs(t.lossyScale().y), 2 * r);
  btCapsuleShape shape(r + std::max(0.f, cc.skinWidth()), total - 2 * r);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(
      btTransform(btQuaternion::getIdentity(), w.ToBullet(t.TransformPoint(center))));
  const Stopper stops{*self, static_cast<uint32_t>(cc.collisionMask())};
  PenetrationCallback cb(stops, &probe);
  w.world.contactTest(&probe, cb);
  return cb.deepest <= 0;
}

}  // namespace engine
