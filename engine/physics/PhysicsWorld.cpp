#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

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

}  // namespace engine
