#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// Shapes this close count as touching, which absorbs the rounding of the distance query.
constexpr btScalar kTouchSlop = 1e-3f;
constexpr float kMinExtent = 1e-4f;

enum EventKind { kExit = 0, kEnter = 1, kStay = 2 };

uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

bool InLayerMask(const Collider& c, int layerMask) {
  int layer = c.gameObject()->layer();
  return layer >= 0 && layer < 32 && ((unsigned(layerMask) >> layer) & 1u);
}

float MaxOf(float a, float b, float c) { return std::max(a, std::max(b, c)); }

// Whether two shapes touch or overlap. Only the yes or no matters here, so GJK on the shapes'
// cores decides, without the penetration depth that Bullet's pair algorithms work out.
bool Touching(const ColliderEntry& a, const ColliderEntry& b) {
  const btTransform& ta = a.object.getWorldTransform();
  const btTransform& tb = b.object.getWorldTransform();
  btGjkEpaSolver2::sResults result;
  if (!btGjkEpaSolver2::Distance(a.shape.get(), ta, b.shape.get(), tb,
                                 tb.getOrigin() - ta.getOrigin(), result))
    return true;  // the cores overlap (or GJK gave up: they are just touching)
  return result.distance <= a.shape->getMargin() + b.shape->getMargin() + kTouchSlop;
}

// Bullet's shape for a collider. Capsule measures in world units go to capsuleRadius/Half.
std::unique_ptr<btConvexShape> BuildShape(const ColliderGeometry& g, const Vector3& scale,
                                          ColliderEntry& e) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Vector3 half = glm::max(glm::abs(g.size) * scale * 0.5f, Vector3(kMinExtent));
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ColliderGeometry::Kind::Sphere: {
      float r = std::max(std::fabs(g.radius) * MaxOf(scale.x, scale.y, scale.z), kMinExtent);
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderGeometry::Kind::Capsule:
      break;
  }
  int axis = g.direction >= 0 && g.direction <= 2 ? g.direction : 1;
  float along = scale[axis];
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  if (g.upright) {  // a character controller: y is the axis, x and z widen it
    axis = 1;
    along = scale.y;
    across = std::max(scale.x, scale.z);
  }
  float r = std::max(std::fabs(g.radius) * across, kMinExtent);
  float total = std::max(std::fabs(g.height) * along, 2 * r);
  float cylinder = total - 2 * r;
  e.capsuleRadius = r;
  e.capsuleHalf = cylinder * 0.5f;
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

// Queries see colliders of the allowed layers; rays also skip what they start inside.
template <class Base>
class QueryCallback : public Base {
 public:
  template <class... Args>
  QueryCallback(int layerMask, const btVector3* startPoint, Args&&... args)
      : Base(std::forward<Args>(args)...), layerMask_(layerMask), start_(startPoint) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!Base::needsCollision(proxy)) return false;
    ColliderEntry* e = physics_detail::EntryOf(proxy);
    if (!e || !InLayerMask(*e->collider, layerMask_)) return false;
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
    // Distance to the shape's core, less its margin: GJK alone, no penetration depth needed.
    static const btSphereShape point(0);
    btGjkEpaSolver2::sResults result;
    const btConvexShape* shape = e.shape.get();
    if (!btGjkEpaSolver2::Distance(shape, e.object.getWorldTransform(), &point,
                                   btTransform(btQuaternion::getIdentity(), p), btVector3(1, 0, 0),
                                   result))
      return true;
    return result.distance < shape->getMargin();
  }

  int layerMask_;
  const btVector3* start_;
};

using ClosestRay = QueryCallback<btCollisionWorld::ClosestRayResultCallback>;
using AllRays = QueryCallback<btCollisionWorld::AllHitsRayResultCallback>;

class OverlapCallback : public QueryCallback<btCollisionWorld::ContactResultCallback> {
 public:
  OverlapCallback(int layerMask, const btCollisionObject* probe)
      : QueryCallback(layerMask, nullptr), probe_(probe) {}

  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const btCollisionObject* other =
        w0->getCollisionObject() == probe_ ? w1->getCollisionObject() : w0->getCollisionObject();
    if (ColliderEntry* e = physics_detail::EntryOf(other))
      if (std::find(found.begin(), found.end(), e->collider) == found.end())
        found.push_back(e->collider);
    return 0;
  }

  std::vector<Collider*> found;

 private:
  const btCollisionObject* probe_;
};

}  // namespace

// ---- pair filter ---------------------------------------------------------------------------

bool physics_detail::TriggerPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                                btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const ColliderEntry* a = EntryOf(p0);
  const ColliderEntry* b = EntryOf(p1);
  if (!a || !b || (!a->trigger && !b->trigger)) return false;
  if (!a->owner && !b->owner) return false;
  return a->owner != b->owner;
}

// ---- Impl ----------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  // Placement is kept up to date collider by collider; a whole-world pass would redo it.
  world.setForceUpdateAllAabbs(false);
  // A moving collider's tree volume reaches ahead by its own half size, so that a runner
  // re-sorts it into the tree every few steps rather than in every one.
  broadphase.setVelocityPrediction(1);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& e : entries) {
    if (e->inWorld) world.removeCollisionObject(&e->object);
    e->collider->world_ = nullptr;
    e->collider->slot_ = -1;
  }
}

PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::EntryOf(const Collider& c) const {
  return c.slot_ >= 0 && size_t(c.slot_) < entries.size() ? entries[size_t(c.slot_)].get()
                                                          : nullptr;
}

const Transform* PhysicsWorld::Impl::OwnerOf(const Transform* t) const {
  if (bodies.empty()) return nullptr;
  for (; t; t = t->parent())
    if (bodies.count(t)) return t;
  return nullptr;
}

void PhysicsWorld::Impl::MarkSubtreeStale(Transform& root) {
  for (Collider* c : root.gameObject()->GetComponentsInChildren<Collider>(true)) MarkStale(*c);
}

void PhysicsWorld::Impl::MarkStale(const Collider& c) {
  if (Entry* e = EntryOf(c); e && e->collider == &c) placed[size_t(c.slot_)].stamp = Entry::kStale;
}

void PhysicsWorld::Impl::SyncMoved() {
  for (size_t i = 0, n = placed.size(); i < n; ++i)
    if (placed[i].stamp != placed[i].transform->changeStamp()) Sync(*entries[i], i);
}

void PhysicsWorld::Impl::Sync(Entry& e, size_t slot) {
  Transform* t = e.transform;
  // Reading the matrix leaves the transform clean, so its next move changes its stamp.
  const Matrix4& m = t->localToWorldMatrix();
  const Collider& c = *e.collider;
  ColliderGeometry g = c.geometry();
  Vector3 scale = glm::abs(t->lossyScale());
  bool reinsert = !e.inWorld;
  if (!e.shape || g != e.geometry || scale != e.scale) {
    if (e.inWorld) {
      world.removeCollisionObject(&e.object);
      e.inWorld = false;
    }
    e.shape = BuildShape(g, scale, e);
    e.geometry = g;
    e.scale = scale;
    e.object.setCollisionShape(e.shape.get());
    reinsert = true;
  }
  bool trigger = c.isTrigger();
  const Transform* owner = OwnerOf(t);
  // Pair filtering depends on these; the pair cache only forgets a pair when its proxy goes.
  if (trigger != e.trigger || owner != e.owner) reinsert = true;
  e.trigger = trigger;
  e.owner = owner;

  btTransform placement;
  placement.setOrigin(ToBt(Vector3(m * Vector4(c.center(), 1))));
  if (g.upright) {
    placement.setBasis(btMatrix3x3::getIdentity());
  } else {
    Quaternion q = t->rotation();
    placement.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
  }
  e.object.setWorldTransform(placement);

  if (reinsert) {
    if (e.inWorld) world.removeCollisionObject(&e.object);
    int flags =
        owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object.setCollisionFlags(flags);
    e.object.setActivationState(DISABLE_DEACTIVATION);
    // Static colliders never pair with each other.
    int group = owner ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
    int mask = owner ? btBroadphaseProxy::AllFilter
                     : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    world.addCollisionObject(&e.object, group, mask);
    e.inWorld = true;
  } else {
    world.updateSingleAabb(&e.object);
  }
  placed[slot].stamp = t->changeStamp();
}

void PhysicsWorld::Impl::EndContactsOf(const Entry& e) {
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (it->second.serialA == e.serial || it->second.serialB == e.serial) {
      if (it->second.announced) pendingExits.push_back({it->second.a, it->second.b});
      it = contacts.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

bool SameComponents(const std::vector<Component*>& now, const std::vector<ObjectId>& seen) {
  if (now.size() != seen.size()) return false;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i]->id() != seen[i]) return false;
  return true;
}

void FindReceivers(const GameObject& go, std::vector<Ref<Behaviour>>& out) {
  out.clear();
  for (Component* comp : go.components())
    if (auto* b = dynamic_cast<Behaviour*>(comp); b && (b->steps() & kStepTriggers))
      out.emplace_back(b);
}

}  // namespace

void PhysicsWorld::Impl::Deliver(Collider& self, Collider& other, int kind) {
  GameObject* go = self.gameObject();
  if (!go->activeInHierarchy() || go->destroyPending()) return;
  // Copied out, since a callback may unregister the entry that holds the list; into storage
  // kept between deliveries (one list per nesting depth), since contacts that stay are
  // delivered every step.
  thread_local std::deque<std::vector<Ref<Behaviour>>> lists;
  thread_local size_t depth = 0;
  if (lists.size() == depth) lists.emplace_back();
  std::vector<Ref<Behaviour>>& receivers = lists[depth];
  receivers.clear();
  struct Nested {
    Nested() { ++depth; }
    ~Nested() { --depth; }
  } nested;
  if (Entry* e = EntryOf(self); e && e->collider == &self) {
    if (!SameComponents(go->components(), e->seenComponents)) {
      FindReceivers(*go, e->receivers);
      e->seenComponents.clear();
      for (Component* comp : go->components()) e->seenComponents.push_back(comp->id());
    }
    if (e->receivers.empty()) return;
    receivers.assign(e->receivers.begin(), e->receivers.end());
  } else {
    FindReceivers(*go, receivers);
  }
  Ref<Collider> otherRef(&other);
  for (const Ref<Behaviour>& ref : receivers) {
    Behaviour* b = ref.get();
    if (!b) continue;
    if (!go->activeInHierarchy() || !otherRef) return;
    switch (kind) {
      case kEnter:
        detail::Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
        break;
      case kStay:
        detail::Guard(b, "OnTriggerStay", [&] { b->OnTriggerStay(other); });
        break;
      default:
        detail::Guard(b, "OnTriggerExit", [&] { b->OnTriggerExit(other); });
        break;
    }
  }
}

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::colliderCount() const { return impl_->entries.size(); }
size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

void PhysicsWorld::Register(Collider& c) {
  if (c.world_ == this) return;
  Impl& w = *impl_;
  auto e = std::make_unique<Impl::Entry>();
  e->collider = &c;
  e->transform = c.transform();
  e->serial = ++w.lastSerial;
  e->object.setUserPointer(e.get());
  c.world_ = this;
  c.slot_ = static_cast<int>(w.entries.size());
  w.placed.push_back({e->transform, Impl::Entry::kStale});
  w.entries.push_back(std::move(e));
  w.Sync(*w.entries.back(), w.entries.size() - 1);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  Impl& w = *impl_;
  Impl::Entry* e = w.EntryOf(c);
  if (e) {
    w.EndContactsOf(*e);
    if (e->inWorld) w.world.removeCollisionObject(&e->object);
    size_t slot = size_t(c.slot_);
    if (slot + 1 != w.entries.size()) {
      w.entries[slot] = std::move(w.entries.back());
      w.placed[slot] = w.placed.back();
      w.entries[slot]->collider->slot_ = static_cast<int>(slot);
    }
    w.entries.pop_back();
    w.placed.pop_back();
  }
  c.world_ = nullptr;
  c.slot_ = -1;
}

void PhysicsWorld::ColliderDestroyed(Collider& c) {
  Unregister(c);
  Impl& w = *impl_;
  std::vector<Impl::PendingExit> mine;
  std::erase_if(w.pendingExits, [&](const Impl::PendingExit& x) {
    if (x.a.get() != &c && x.b.get() != &c) return false;
    mine.push_back(x);
    return true;
  });
  // Delivered now: after this the collider is gone and cannot be handed to anyone.
  for (const auto& x : mine) {
    Collider* a = x.a.get();
    Collider* b = x.b.get();
    if (!a || !b) continue;
    w.Deliver(*a, *b, kExit);
    if (x.a && x.b) w.Deliver(*b, *a, kExit);
  }
}

void PhysicsWorld::GeometryChanged(Collider& c) {
  if (c.world_ == this) impl_->MarkStale(c);
}

void PhysicsWorld::AddBody(Transform& t) {
  impl_->bodies[&t] += 1;
  impl_->MarkSubtreeStale(t);
}

void PhysicsWorld::RemoveBody(Transform& t) {
  auto it = impl_->bodies.find(&t);
  if (it == impl_->bodies.end()) return;
  if (--it->second <= 0) impl_->bodies.erase(it);
  impl_->MarkSubtreeStale(t);
}

void PhysicsWorld::OnObjectDestroyed(GameObject& go) {
  Impl& w = *impl_;
  for (Component* comp : go.components()) {
    auto* c = dynamic_cast<Collider*>(comp);
    if (!c) continue;
    Unregister(*c);
    std::erase_if(w.pendingExits,
                  [&](const Impl::PendingExit& x) { return x.a.get() == c || x.b.get() == c; });
  }
  // A later object may reuse this transform's address.
  w.bodies.erase(go.transform());
}

void PhysicsWorld::PhysicsStep() {
  Impl& w = *impl_;
  ++w.step;
  w.SyncMoved();
  w.broadphase.calculateOverlappingPairs(&w.dispatcher);

  btBroadphasePairArray& pairs = w.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphaseProxy* p0 = pairs[i].m_pProxy0;
    const btBroadphaseProxy* p1 = pairs[i].m_pProxy1;
    if (!TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) continue;
    ColliderEntry* a = physics_detail::EntryOf(p0);
    ColliderEntry* b = physics_detail::EntryOf(p1);
    if (!a || !b || !Touching(*a, *b)) continue;
    if (a->serial > b->serial) std::swap(a, b);
    auto [it, added] = w.contacts.try_emplace(PairKey(a->serial, b->serial));
    if (added) {
      it->second.a = a->collider;
      it->second.b = b->collider;
      it->second.serialA = a->serial;
      it->second.serialB = b->serial;
    }
    it->second.seenStep = w.step;
  }

  std::vector<Impl::Event>& events = w.events;
  events.clear();
  for (auto& x : w.pendingExits) events.push_back({kExit, 0, x.a, x.b});
  w.pendingExits.clear();
  for (auto it = w.contacts.begin(); it != w.contacts.end();) {
    Impl::Contact& c = it->second;
    if (c.seenStep != w.step) {
      if (c.announced) events.push_back({kExit, it->first, c.a, c.b});
      it = w.contacts.erase(it);
      continue;
    }
    events.push_back({c.announced ? kStay : kEnter, it->first, c.a, c.b});
    ++it;
  }

  for (size_t i = 0; i < events.size(); ++i) {
    const Impl::Event& ev = events[i];
    Collider* a = ev.a.get();
    Collider* b = ev.b.get();
    if (!a || !b) continue;
    if (ev.kind != kExit) {
      // A callback earlier in this step may have ended the contact or doomed a side.
      auto it = w.contacts.find(ev.key);
      if (it == w.contacts.end()) continue;
      if (a->gameObject()->destroyPending() || b->gameObject()->destroyPending()) continue;
      it->second.announced = true;
    }
    w.Deliver(*a, *b, ev.kind);
    if (ev.a && ev.b) w.Deliver(*b, *a, ev.kind);
  }
}

// ---- queries ---------------------------------------------------------------------------------

namespace {

struct Ray {
  btVector3 from, to;
  float length = 0;
};

// Rays end just past the world's bounds at most, which keeps the hit fraction precise however
// long a ray was asked for.
bool MakeRay(btDbvtBroadphase& broadphase, const Vector3& origin, const Vector3& direction,
             float maxDistance, Ray& ray) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  Vector3 dir = direction / len;
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  Vector3 far = glm::max(glm::abs(FromBt(lo) - origin), glm::abs(FromBt(hi) - origin));
  float reach = std::min(maxDistance, glm::length(far) + 1);
  ray.from = ToBt(origin);
  ray.to = ToBt(origin + dir * reach);
  ray.length = reach;
  return true;
}

RaycastHit MakeHit(const btCollisionObject* object, btScalar fraction, const btVector3& point,
                   const btVector3& normal, float length) {
  RaycastHit hit;
  hit.collider = physics_detail::EntryOf(object)->collider;
  hit.point = FromBt(point);
  hit.normal = glm::normalize(FromBt(normal));
  hit.distance = fraction * length;
  return hit;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask) {
  Impl& w = *impl_;
  if (w.entries.empty()) return false;
  w.SyncMoved();
  Ray ray;
  if (!MakeRay(w.broadphase, origin, direction, maxDistance, ray)) return false;
  ClosestRay cb(layerMask, &ray.from, ray.from, ray.to);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  w.world.rayTest(ray.from, ray.to, cb);
  if (!cb.hasHit()) return false;
  hit = MakeHit(cb.m_collisionObject, cb.m_closestHitFraction, cb.m_hitPointWorld,
                cb.m_hitNormalWorld, ray.length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  RaycastAll(origin, direction, hits, maxDistance, layerMask);
  return hits;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                              std::vector<RaycastHit>& hits, float maxDistance, int layerMask) {
  Impl& w = *impl_;
  hits.clear();
  if (w.entries.empty()) return;
  w.SyncMoved();
  Ray ray;
  if (!MakeRay(w.broadphase, origin, direction, maxDistance, ray)) return;
  AllRays cb(layerMask, &ray.from, ray.from, ray.to);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  w.world.rayTest(ray.from, ray.to, cb);
  for (int i = 0; i < cb.m_collisionObjects.size(); ++i)
    hits.push_back(MakeHit(cb.m_collisionObjects[i], cb.m_hitFractions[i], cb.m_hitPointWorld[i],
                           cb.m_hitNormalWorld[i], ray.length));
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   int layerMask) {
  Impl& w = *impl_;
  if (w.entries.empty() || !(radius >= 0)) return {};
  w.SyncMoved();
  btSphereShape sphere(std::max(radius, kMinExtent));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.getWorldTransform().setOrigin(ToBt(center));
  OverlapCallback cb(layerMask, &probe);
  w.world.contactTest(&probe, cb);
  return std::move(cb.found);
}

}  // namespace engine
