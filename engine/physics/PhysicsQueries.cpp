// The collision world's queries: rays and overlaps. They read the world where every collider's
// transform is at the time of the call, and see the colliders of the layers they are given:
// what a query may not hit is turned away before any narrow phase.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

constexpr float kMinExtent = 1e-4f;

// Queries see colliders of the allowed layers (triggers only when they ask for them); rays also
// skip what they start inside.
template <class Base>
class QueryCallback : public Base {
 public:
  template <class... Args>
  QueryCallback(int layerMask, QueryTriggerInteraction triggers, const btVector3* startPoint,
                Args&&... args)
      : Base(std::forward<Args>(args)...),
        layerMask_(static_cast<uint32_t>(layerMask)),
        triggers_(triggers == QueryTriggerInteraction::Collide),
        start_(startPoint) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!Base::needsCollision(proxy)) return false;
    ColliderEntry* e = physics_detail::EntryOf(proxy);
    if (!e || !(e->layerBit & layerMask_) || (e->trigger && !triggers_)) return false;
    if (start_ && StartsInside(*start_, proxy, *e)) return false;
    return true;
  }

 private:
  static bool StartsInside(const btVector3& p, const btBroadphaseProxy* proxy,
                           const ColliderEntry& e) {
    const btVector3& lo = proxy->m_aabbMin;
    const btVector3& hi = proxy->m_aabbMax;
    if (p.x() < lo.x() || p.y() < lo.y() || p.z() < lo.z() || p.x() > hi.x() || p.y() > hi.y() ||
        p.z() > hi.z())
      return false;
    // A sphere's core is its centre, a capsule's the segment between its end spheres' centres,
    // an unrotated box's a smaller box: the distance GJK would find is the plain one.
    using Kind = physics_detail::ShapeKey::Kind;
    const btTransform& t = e.object.getWorldTransform();
    const btVector3 d = p - t.getOrigin();
    switch (e.key.kind) {
      case Kind::Sphere:
        return d.length() < e.shape->getMargin();
      case Kind::Capsule: {
        const btVector3 axis = t.getBasis().getColumn(e.key.axis);
        const btScalar half = e.key.b * 0.5f;
        const btScalar along = std::clamp(d.dot(axis), -half, half);
        return (d - axis * along).length() < e.shape->getMargin();
      }
      case Kind::Box:
        if (physics_detail::Unrotated(t)) {
          const btVector3 core =
              static_cast<const btBoxShape*>(e.shape)->getHalfExtentsWithoutMargin();
          const btVector3 gap(std::max(btScalar(0), std::fabs(d.x()) - core.x()),
                              std::max(btScalar(0), std::fabs(d.y()) - core.y()),
                              std::max(btScalar(0), std::fabs(d.z()) - core.z()));
          return gap.length() < e.shape->getMargin();
        }
        break;
      case Kind::None:
        break;
    }
    // Distance to the shape's core, less its margin: GJK alone, no penetration depth needed.
    static const btSphereShape point(0);
    btGjkEpaSolver2::sResults result;
    const btConvexShape* shape = e.shape;
    if (!btGjkEpaSolver2::Distance(shape, e.object.getWorldTransform(), &point,
                                   btTransform(btQuaternion::getIdentity(), p), btVector3(1, 0, 0),
                                   result))
      return true;
    return result.distance < shape->getMargin();
  }

  uint32_t layerMask_;
  bool triggers_;
  const btVector3* start_;
};

using ClosestRay = QueryCallback<btCollisionWorld::ClosestRayResultCallback>;
using AllRays = QueryCallback<btCollisionWorld::AllHitsRayResultCallback>;

class DepthCallback : public btCollisionWorld::ContactResultCallback {
 public:
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    deepest = std::max(deepest, -cp.getDistance());
    return 0;
  }
  btScalar deepest = 0;
};

class OverlapCallback : public QueryCallback<btCollisionWorld::ContactResultCallback> {
 public:
  OverlapCallback(int layerMask, QueryTriggerInteraction triggers, const btCollisionObject* probe,
                  std::vector<Collider*>& found)
      : QueryCallback(layerMask, triggers, nullptr), found_(found), probe_(probe) {}

  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const btCollisionObject* other =
        w0->getCollisionObject() == probe_ ? w1->getCollisionObject() : w0->getCollisionObject();
    if (ColliderEntry* e = physics_detail::EntryOf(other))
      if (std::find(found_.begin(), found_.end(), e->collider) == found_.end())
        found_.push_back(e->collider);
    return 0;
  }

 private:
  std::vector<Collider*>& found_;
  const btCollisionObject* probe_;
};

struct Ray {
  btVector3 from, to;
  float length = 0;
};

// Rays end just past the world's bounds at most, which keeps the hit fraction precise however
// long a ray was asked for. In Bullet's coordinates.
bool MakeRay(const PhysicsWorld::Impl& w, const Vector3& origin, const Vector3& direction,
             float maxDistance, Ray& ray) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  Vector3 dir = direction / len;
  btVector3 lo, hi;
  w.broadphase.getBroadphaseAabb(lo, hi);
  const Vector3 from = FromBt(w.ToBullet(origin));
  Vector3 far = glm::max(glm::abs(FromBt(lo) - from), glm::abs(FromBt(hi) - from));
  float reach = std::min(maxDistance, glm::length(far) + 1);
  ray.from = ToBt(from);
  ray.to = ToBt(from + dir * reach);
  ray.length = reach;
  return true;
}

RaycastHit MakeHit(const PhysicsWorld::Impl& w, const btCollisionObject* object, btScalar fraction,
                   const btVector3& point, const btVector3& normal, float length) {
  RaycastHit hit;
  hit.collider = physics_detail::EntryOf(object)->collider;
  hit.point = w.FromBullet(point);
  hit.normal = glm::normalize(FromBt(normal));
  hit.distance = fraction * length;
  return hit;
}

// What a ray meets of an unrotated box, worked out from its faces: the answer GJK's convex cast
// would find, for a fraction of its cost. Boxes are most of a run's colliders. Bullet rounds a
// box's edges by its collision margin (0.04); a ray that close to an edge meets the sharp box
// here, a few thousandths nearer.
enum class PlainRay { NotPlain, Miss, Hit };

PlainRay BoxRay(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return PlainRay::NotPlain;
  const btTransform& t = object.getWorldTransform();
  if (!physics_detail::Unrotated(t)) return PlainRay::NotPlain;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  const btVector3 lo = t.getOrigin() - half, hi = t.getOrigin() + half;
  const btVector3 d = to - from;
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (from[i] < lo[i] || from[i] > hi[i]) return PlainRay::Miss;
      continue;
    }
    btScalar a = (lo[i] - from[i]) / d[i], b = (hi[i] - from[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > enter) {
      enter = a;
      axis = i;
    }
    leave = std::min(leave, b);
  }
  // A ray that starts inside a box does not hit it, as rays never hit what they start in.
  if (axis < 0 || enter > leave || enter <= 0 || enter > 1) return PlainRay::Miss;
  fraction = enter;
  normal.setZero();
  normal[axis] = d[axis] > 0 ? -1 : 1;
  return PlainRay::Hit;
}

// The broadphase walk of a ray, as Bullet's own, with the plain boxes answered without GJK.
class RayWalk : public btBroadphaseRayCallback {
 public:
  RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : from_(from),
        to_(to),
        fromT_(btQuaternion::getIdentity(), from),
        toT_(btQuaternion::getIdentity(), to),
        result_(result) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    btScalar fraction;
    btVector3 normal;
    switch (BoxRay(*object, from_, to_, fraction, normal)) {
      case PlainRay::Hit:
        if (fraction < result_.m_closestHitFraction) {
          btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
          result_.addSingleResult(hit, true);
        }
        break;
      case PlainRay::Miss:
        break;
      case PlainRay::NotPlain:
        btCollisionWorld::rayTestSingle(fromT_, toT_, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result_);
        break;
    }
    return true;
  }

 private:
  btVector3 from_, to_;
  btTransform fromT_, toT_;
  btCollisionWorld::RayResultCallback& result_;
};

// The colliders the broadphase's own walk along the ray meets, in the order it meets them: the
// order decides between hits at one distance, which game code tells apart by their tags. That walk
// visits its moving set, then its static one, the second child first, and goes down wherever a
// slab test passes. The slab test passes for every node above a leaf it passes for (a node's box
// holds its children's, and the test's rounding keeps to the boxes' order), so the leaves it
// reaches are those its slab test passes, met in the trees' order whatever prunes the walk above
// them. Here a box around the ray prunes it, which lets through everything the slab test would
// and costs less; and the stack is kept, where Bullet's walk makes and fills one of 128 entries
// for every ray.
void CastRay(PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
  RayWalk walk(from, to, result);
  // Wider than the rounding of the slab test's distances along the ray, however the ray lies: a
  // node outside this box fails the slab test.
  const btVector3 far = from.absolute();
  const btScalar clear =
      1e-3f + 1e-5f * (btMax(far.x(), btMax(far.y(), far.z())) + walk.m_lambda_max);
  const btVector3 margin(clear, clear, clear);
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const btDbvtVolume around = btDbvtVolume::FromMM(lo - margin, hi + margin);
  auto& stack = w.walkStack;
  if (stack.size() < 128) stack.resize(128);
  for (const btDbvt& set : w.broadphase.m_sets) {
    if (!set.m_root) continue;
    size_t depth = 0;
    stack[depth++] = set.m_root;
    while (depth > 0) {
      const btDbvtNode* node = stack[--depth];
      if (!Intersect(node->volume, around)) continue;
      if (node->isleaf()) {
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar tmin = 1, lambdaMin = 0;
        if (btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, lambdaMin,
                       walk.m_lambda_max))
          walk.process(static_cast<const btBroadphaseProxy*>(node->data));
        continue;
      }
      if (depth + 2 > stack.size()) stack.resize(2 * stack.size());
      stack[depth++] = node->childs[0];
      stack[depth++] = node->childs[1];
    }
  }
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  Impl& w = *impl_;
  if (w.entries.empty()) return false;
  w.SyncQueued();
  Ray ray;
  if (!MakeRay(w, origin, direction, maxDistance, ray)) return false;
  ClosestRay cb(layerMask, triggers, &ray.from, ray.from, ray.to);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  CastRay(w, ray.from, ray.to, cb);
  if (!cb.hasHit()) return false;
  hit = MakeHit(w, cb.m_collisionObject, cb.m_closestHitFraction, cb.m_hitPointWorld,
                cb.m_hitNormalWorld, ray.length);
  return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                              std::vector<RaycastHit>& hits, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers) {
  Impl& w = *impl_;
  hits.clear();
  if (w.entries.empty()) return;
  w.SyncQueued();
  Ray ray;
  if (!MakeRay(w, origin, direction, maxDistance, ray)) return;
  AllRays cb(layerMask, triggers, &ray.from, ray.from, ray.to);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  CastRay(w, ray.from, ray.to, cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i)
    hits.push_back(MakeHit(w, cb.m_collisionObjects[i], cb.m_hitFractions[i], cb.m_hitPointWorld[i],
                           cb.m_hitNormalWorld[i], ray.length));
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                                 int layerMask, QueryTriggerInteraction triggers) {
  Impl& w = *impl_;
  found.clear();
  if (w.entries.empty() || !(radius >= 0)) return;
  w.SyncQueued();
  btSphereShape sphere(std::max(radius, kMinExtent));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.getWorldTransform().setOrigin(w.ToBullet(center));
  OverlapCallback cb(layerMask, triggers, &probe, found);
  w.world.contactTest(&probe, cb);
}

float PhysicsWorld::PenetrationDepth(const Collider& a, const Collider& b) {
  if (a.world_ != this || b.world_ != this || &a == &b) return 0;
  Impl& w = *impl_;
  w.SyncQueued();
  ColliderEntry* ea = w.EntryOf(a);
  ColliderEntry* eb = w.EntryOf(b);
  if (!ea || !eb || !ea->inWorld || !eb->inWorld) return 0;
  DepthCallback cb;
  w.world.contactPairTest(&ea->object, &eb->object, cb);
  return static_cast<float>(cb.deepest);
}

}  // namespace engine
