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
constexpr float kMinMove = 1e-5f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr btScalar kPenetrationSlop = 1e-4f;
constexpr float kStepTolerance = 0.01f;
constexpr float kProbeInset = 0.01f;
constexpr float kProbeHeight = 0.1f;
constexpr float kSameFace = 0.99f;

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

class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(const Stopper& stops, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), stops_(stops) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestConvexResultCallback::needsCollision(proxy) && stops_.Blocks(proxy);
  }

 private:
  const Stopper& stops_;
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
    world_.convexSweepTest(shape, a, b, cb, 0);
    SweepHit h;
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    h.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    h.point = FromBt(cb.m_hitPointWorld);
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

  void Slide(Vector3& pos, Vector3 remaining, CollisionFlags& flags) const {
    Vector3 planes[kSlideIterations];
    int planeCount = 0;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = glm::length(remaining);
      if (len < kMinMove) return;
      SweepHit h = Sweep(pos, pos + remaining);
      if (!h.hit) {
        pos += remaining;
        return;
      }
      Vector3 dir = remaining / len;
      float gone = std::max(0.f, h.fraction * len - kBackoff);
      pos += dir * gone;
      remaining -= dir * gone;
      Vector3 n = h.normal;
      if (IsGround(h, pos)) {
        flags |= CollisionFlags::Below;
      } else {
        flags |= CollisionFlags::Sides;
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
  }

  // Something met in the side pass that the controller may walk up: a gentle enough face, or
  // an edge no higher than the step offset.
  bool IsGround(const SweepHit& h, const Vector3& centre) const {
    if (h.normal.y < cosSlope_) return false;
    if (h.point.y - footStart <= stepOffset_ + kStepTolerance) return true;
    return glm::dot(SurfaceUnder(h.point, centre), h.normal) > kSameFace;
  }

  // Moves straight down and stands on what it meets: a controller does not slide down
  // slopes on its own. Returns whether what it landed on may carry a stepped move: ground,
  // or the top of a ledge no higher than the step offset.
  bool Drop(Vector3& pos, float distance, CollisionFlags& flags) const {
    if (distance < kMinMove) return true;
    SweepHit h = SweepVertical(pos, -distance);
    if (!h.hit) {
      pos.y -= distance;
      return true;
    }
    pos.y -= std::max(0.f, h.fraction * distance - kBackoff);
    flags |= h.normal.y > 0 ? CollisionFlags::Below : CollisionFlags::Sides;
    return h.point.y - footStart <= stepOffset_ + kStepTolerance &&
           (h.normal.y >= cosSlope_ || SurfaceUnder(h.point, pos).y >= cosSlope_);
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

  const Vector3 side(motion.x, 0, motion.z);
  const bool sideways = glm::length(side) >= kMinMove;
  bool blocked = false;
  if (motion.y > 0) {
    mover.Rise(pos, motion.y, blocked);
    if (blocked) flags |= CollisionFlags::Above;
    if (sideways) mover.Slide(pos, side, flags);
  } else if (!sideways) {
    mover.Drop(pos, -motion.y, flags);
  } else {
    const Vector3 before = pos;
    mover.Slide(pos, side, flags);
    if (Any(flags & CollisionFlags::Sides) && stepOffset > 0) {
      // Something stood in the way: try again stepped up, so that the side pass clears low
      // ledges; the down pass undoes the step where there is nothing to stand on.
      Vector3 stepPos = before;
      CollisionFlags stepFlags = CollisionFlags::None;
      float stepped = mover.Rise(stepPos, stepOffset, blocked);
      mover.Slide(stepPos, side, stepFlags);
      if (mover.Drop(stepPos, stepped - motion.y, stepFlags) || stepped <= 0) {
        pos = stepPos;
        flags = stepFlags;
      } else {
        // The step ended on an edge too high or too steep to stand on: keep the plain move.
        mover.Drop(pos, -motion.y, flags);
      }
    } else {
      mover.Drop(pos, -motion.y, flags);
    }
  }

  Vector3 delta = pos - start;
  Transform* t = cc.transform();
  if (delta != Vector3(0)) t->SetPosition(t->position() + delta);
  float dt = Time::deltaTime();
  cc.velocity_ = dt > 0 ? delta / dt : Vector3(0);
  cc.flags_ = flags;
  return flags;
}

}  // namespace engine
