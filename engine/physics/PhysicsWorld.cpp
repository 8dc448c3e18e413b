#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Reuse.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::ShapeKey;
using physics_detail::ToBt;

namespace {

// Shapes this close count as touching, which absorbs the rounding of the distance query.
constexpr btScalar kTouchSlop = 1e-3f;
constexpr float kMinExtent = 1e-4f;
// Beyond this from the boundary between touching and not, the answer needs no GJK: its own
// tolerance is far finer.
constexpr btScalar kPlainlyClear = 1e-2f;
// How far a character controller may go from Bullet's origin before the origin follows it.
constexpr float kOriginReach = 256;

enum EventKind { kExit = 0, kEnter = 1, kStay = 2 };

uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

float MaxOf(float a, float b, float c) { return std::max(a, std::max(b, c)); }

uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// ---- Bullet's memory from the engine's pool --------------------------------------------------

// Bullet allocates whenever an object joins or leaves the broadphase (its proxy, tree nodes);
// from the pool that costs the heap nothing once a run has warmed up. A header tells a block of
// the pool from one Bullet was given before (or around) this took over.
struct alignas(16) BulletBlock {
  uint64_t magic;
  uint64_t bytes;
};
constexpr uint64_t kPoolMagic = 0x6c726e72706f6f6cull;

void* BulletAllocate(size_t size) {
  const size_t bytes = size + sizeof(BulletBlock);
  auto* header = static_cast<BulletBlock*>(pool::Allocate(bytes));
  header->magic = kPoolMagic;
  header->bytes = bytes;
  return header + 1;
}

void BulletFree(void* block) {
  if (!block) return;
  BulletBlock* header = static_cast<BulletBlock*>(block) - 1;
  if (header->magic != kPoolMagic) {
    std::free(block);
    return;
  }
  header->magic = 0;
  pool::Free(header, header->bytes);
}

// Before main, so that every Bullet object of the process, the engine's or not, comes from it.
[[maybe_unused]] const bool kBulletMemoryFromPool = [] {
  btAlignedAllocSetCustom(BulletAllocate, BulletFree);
  return true;
}();

// ---- shapes ------------------------------------------------------------------------------------

// The measures of a collider's shape in the world; capsule measures go to the entry too.
ShapeKey KeyFor(const ColliderGeometry& g, const Vector3& scale, ColliderEntry& e) {
  ShapeKey k;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      Vector3 half = glm::max(glm::abs(g.size) * scale * 0.5f, Vector3(kMinExtent));
      k.kind = ShapeKey::Kind::Box;
      k.a = half.x;
      k.b = half.y;
      k.c = half.z;
      return k;
    }
    case ColliderGeometry::Kind::Sphere:
      k.kind = ShapeKey::Kind::Sphere;
      k.a = std::max(std::fabs(g.radius) * MaxOf(scale.x, scale.y, scale.z), kMinExtent);
      return k;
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
  k.kind = ShapeKey::Kind::Capsule;
  k.axis = axis;
  k.a = r;
  k.b = cylinder;
  return k;
}

// Makes the shape of `key` in `at` (raw storage of the size of its kind's class).
btConvexShape* MakeShape(const ShapeKey& key, void* at) {
  switch (key.kind) {
    case ShapeKey::Kind::Box:
      return new (at) btBoxShape(btVector3(key.a, key.b, key.c));
    case ShapeKey::Kind::Sphere:
      return new (at) btSphereShape(key.a);
    case ShapeKey::Kind::Capsule:
    case ShapeKey::Kind::None:
      break;
  }
  static_assert(sizeof(btCapsuleShapeX) == sizeof(btCapsuleShape) &&
                sizeof(btCapsuleShapeZ) == sizeof(btCapsuleShape));
  if (key.axis == 0) return new (at) btCapsuleShapeX(key.a, key.b);
  if (key.axis == 2) return new (at) btCapsuleShapeZ(key.a, key.b);
  return new (at) btCapsuleShape(key.a, key.b);
}

size_t ShapeBytes(ShapeKey::Kind kind) {
  switch (kind) {
    case ShapeKey::Kind::Box:
      return sizeof(btBoxShape);
    case ShapeKey::Kind::Sphere:
      return sizeof(btSphereShape);
    default:
      return sizeof(btCapsuleShape);
  }
}

// ---- contacts ----------------------------------------------------------------------------------

// Whether two shapes touch or overlap. Only the yes or no matters here, so GJK on the shapes'
// cores decides, without the penetration depth that Bullet's pair algorithms work out.
bool TouchingByGjk(const ColliderEntry& a, const ColliderEntry& b) {
  const btTransform& ta = a.object.getWorldTransform();
  const btTransform& tb = b.object.getWorldTransform();
  btGjkEpaSolver2::sResults result;
  if (!btGjkEpaSolver2::Distance(a.shape, ta, b.shape, tb, tb.getOrigin() - ta.getOrigin(), result))
    return true;  // the cores overlap (or GJK gave up: they are just touching)
  return result.distance <= a.shape->getMargin() + b.shape->getMargin() + kTouchSlop;
}

enum class Plain { Unknown, Touching, Apart };

// The answer of TouchingByGjk where it is plain from the cores alone: unrotated boxes, spheres
// and capsules whose cores overlap deeply or lie clearly apart. Near the boundary: Unknown.
Plain PlainContact(const ColliderEntry& a, const ColliderEntry& b) {
  const btTransform& ta = a.object.getWorldTransform();
  const btTransform& tb = b.object.getWorldTransform();
  using Kind = ShapeKey::Kind;
  const Kind ka = a.key.kind, kb = b.key.kind;
  if (ka == Kind::Box && kb == Kind::Box) {
    if (!physics_detail::Unrotated(ta) || !physics_detail::Unrotated(tb)) return Plain::Unknown;
    const btVector3 d = (ta.getOrigin() - tb.getOrigin()).absolute();
    const btVector3 reach = static_cast<const btBoxShape*>(a.shape)->getHalfExtentsWithoutMargin() +
                            static_cast<const btBoxShape*>(b.shape)->getHalfExtentsWithoutMargin();
    for (int i = 0; i < 3; ++i)
      if (d[i] > reach[i] - kPlainlyClear) return Plain::Unknown;
    return Plain::Touching;  // the cores overlap by more than the tolerance on every axis
  }
  // A sphere's core is its centre; a capsule's the segment between its cap centres.
  auto core = [](const ColliderEntry& e, const btTransform& t, btVector3& p, btVector3& q) {
    p = q = t.getOrigin();
    if (e.key.kind == Kind::Capsule) {
      btVector3 half = t.getBasis().getColumn(e.key.axis) * (e.key.b * 0.5f);
      p -= half;
      q += half;
    }
  };
  auto isRound = [](Kind k) { return k == Kind::Sphere || k == Kind::Capsule; };
  const btScalar contact = a.shape->getMargin() + b.shape->getMargin() + kTouchSlop;
  if (isRound(ka) && kb == Kind::Sphere) {
    btVector3 p, q;
    core(a, ta, p, q);
    const btVector3 c = tb.getOrigin();
    const btVector3 pq = q - p;
    const btScalar len2 = pq.length2();
    const btScalar t = len2 > 0 ? std::clamp((c - p).dot(pq) / len2, btScalar(0), btScalar(1)) : 0;
    const btScalar d = (c - (p + pq * t)).length();
    if (d < contact - kPlainlyClear) return Plain::Touching;
    if (d > contact + kPlainlyClear) return Plain::Apart;
    return Plain::Unknown;
  }
  if (ka == Kind::Sphere && isRound(kb)) return PlainContact(b, a);
  if ((ka == Kind::Sphere && kb == Kind::Box) || (ka == Kind::Box && kb == Kind::Sphere)) {
    const ColliderEntry& box = ka == Kind::Box ? a : b;
    const ColliderEntry& ball = ka == Kind::Box ? b : a;
    const btTransform& tbox = box.object.getWorldTransform();
    if (!physics_detail::Unrotated(tbox)) return Plain::Unknown;
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
    const btVector3 d = (ball.object.getWorldTransform().getOrigin() - tbox.getOrigin()).absolute();
    btVector3 outside(0, 0, 0);
    bool deepInside = true;
    for (int i = 0; i < 3; ++i) {
      outside[i] = std::max(btScalar(0), d[i] - half[i]);
      deepInside = deepInside && d[i] < half[i] - kPlainlyClear;
    }
    if (deepInside) return Plain::Touching;
    const btScalar gap = outside.length();
    if (gap > 0 && gap < contact - kPlainlyClear) return Plain::Touching;
    if (gap > contact + kPlainlyClear) return Plain::Apart;
    return Plain::Unknown;
  }
  return Plain::Unknown;
}

bool Touching(const ColliderEntry& a, const ColliderEntry& b) {
  switch (PlainContact(a, b)) {
    case Plain::Touching:
      return true;
    case Plain::Apart:
      return false;
    case Plain::Unknown:
      break;
  }
  return TouchingByGjk(a, b);
}

}  // namespace

btDefaultCollisionConstructionInfo physics_detail::PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

// ---- shape cache -------------------------------------------------------------------------------

physics_detail::ShapeCache::~ShapeCache() {
  for (Entry& e : shapes_) delete e.shape;
}

btConvexShape* physics_detail::ShapeCache::Acquire(const ShapeKey& key) {
  Entry* idle = nullptr;
  for (Entry& e : shapes_) {
    if (e.key == key) {
      ++e.users;
      return e.shape;
    }
    if (!idle && e.users == 0 && ShapeBytes(e.key.kind) == ShapeBytes(key.kind)) idle = &e;
  }
  if (idle) {
    void* at = idle->shape;
    idle->shape->~btConvexShape();
    idle->shape = MakeShape(key, at);
    idle->key = key;
    idle->users = 1;
    return idle->shape;
  }
  void* at = btAlignedAlloc(ShapeBytes(key.kind), 16);
  shapes_.push_back({key, MakeShape(key, at), 1});
  return shapes_.back().shape;
}

void physics_detail::ShapeCache::Release(btConvexShape* shape) {
  if (!shape) return;
  for (Entry& e : shapes_)
    if (e.shape == shape) {
      --e.users;
      return;
    }
}

// ---- pair filter -------------------------------------------------------------------------------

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

// ---- entries -----------------------------------------------------------------------------------

void ColliderEntry::TransformChanged(TransformChange change) {
  switch (change) {
    case TransformChange::Layer:
      layerBit = LayerBit(collider->gameObject()->layer());
      return;
    case TransformChange::Rotation:
      if (turnsFreely) return;  // its shape in the world is the same
      break;
    default:
      break;
  }
  world->Queue(*this);
}

// ---- Impl --------------------------------------------------------------------------------------

namespace {
// Bullet's pair cache grows its pair array and hash tables as pairs come, and never shrinks them,
// but has no way to ask for the room up front: pairs of stand-in proxies added and taken out
// again leave it that big, so that a run's touching pairs do not grow it in play.
void ReservePairs(btOverlappingPairCache& cache, int pairs) {
  std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(pairs) + 1);
  for (size_t i = 0; i < proxies.size(); ++i) {
    proxies[i].m_uniqueId = static_cast<int>(i) + 1;
    proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
  }
  for (size_t i = 1; i < proxies.size(); ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
  for (size_t i = 1; i < proxies.size(); ++i)
    cache.removeOverlappingPair(&proxies[0], &proxies[i], nullptr);
}
}  // namespace

PhysicsWorld::Impl::Impl() {
  entries.reserve(kSceneObjectsRoom / 8);
  spare.reserve(kSceneObjectsRoom / 8);
  // A stock of entries for the colliders a level has at once, made before play needs them: the
  // obstacles and pickups ahead of a runner peak well after the scene's first frame.
  constexpr size_t kEntriesStock = 256;
  for (size_t i = 0; i < kEntriesStock; ++i) spare.push_back(new Entry);
  contacts.reserve(256);
  events.reserve(256);
  pendingExits.reserve(256);
  queued.reserve(256);
  walkStack.reserve(256);
  ReservePairs(*broadphase.getOverlappingPairCache(), 512);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  // Placement is kept up to date collider by collider; a whole-world pass would redo it.
  world.setForceUpdateAllAabbs(false);
  // A moving collider's tree volume reaches ahead by its own half size, so that a runner
  // re-sorts it into the tree every few steps rather than in every one.
  broadphase.setVelocityPrediction(1);
}

PhysicsWorld::Impl::~Impl() {
  for (Entry* e : entries) {
    if (e->inWorld) world.removeCollisionObject(&e->object);
    e->transform->RemoveListener(e);
    e->collider->world_ = nullptr;
    e->collider->slot_ = -1;
    delete e;
  }
  for (Entry* e : spare) delete e;
}

PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::EntryOf(const Collider& c) const {
  return c.slot_ >= 0 && size_t(c.slot_) < entries.size() ? entries[size_t(c.slot_)] : nullptr;
}

const Transform* PhysicsWorld::Impl::OwnerOf(const Transform* t) const {
  if (bodies.empty()) return nullptr;
  for (; t; t = t->parent())
    for (const Body& b : bodies)
      if (b.transform == t) return t;
  return nullptr;
}

void PhysicsWorld::Impl::QueueSubtree(Transform& root) {
  for (Collider* c : root.gameObject()->GetComponentsInChildren<Collider>(true))
    if (Entry* e = EntryOf(*c); e && e->collider == c) Queue(*e);
}

void PhysicsWorld::Impl::Queue(Entry& e) {
  if (e.queued) return;
  e.queued = true;
  queued.push_back(&e);
}

void PhysicsWorld::Impl::Unqueue(Entry& e) {
  if (!e.queued) return;
  e.queued = false;
  std::erase(queued, &e);
}

void PhysicsWorld::Impl::SyncQueued() {
  if (queued.empty()) return;
  // In the order of the colliders' slots, as a pass over all of them would meet them: the
  // broadphase tree then grows the same whatever order they moved in.
  std::sort(queued.begin(), queued.end(),
            [](const Entry* a, const Entry* b) { return a->slot < b->slot; });
  for (Entry* e : queued) {
    e->queued = false;
    Sync(*e);
  }
  queued.clear();
}

void PhysicsWorld::Impl::Sync(Entry& e) {
  Transform* t = e.transform;
  const Collider& c = *e.collider;
  ColliderGeometry g = c.geometry();
  Vector3 scale = glm::abs(t->lossyScale());
  bool reinsert = !e.inWorld;
  ShapeKey key = KeyFor(g, scale, e);
  if (!e.shape || !(key == e.key)) {
    if (e.inWorld) {
      world.removeCollisionObject(&e.object);
      e.inWorld = false;
    }
    btConvexShape* shape = shapes.Acquire(key);
    shapes.Release(e.shape);
    e.shape = shape;
    e.key = key;
    e.object.setCollisionShape(shape);
    reinsert = true;
  }
  e.SetTurnsFreely(g.kind == ColliderGeometry::Kind::Sphere && c.center() == Vector3(0));
  bool trigger = c.isTrigger();
  const Transform* owner = OwnerOf(t);
  // Pair filtering depends on these; the pair cache only forgets a pair when its proxy goes.
  if (trigger != e.trigger || owner != e.owner) reinsert = true;
  e.trigger = trigger;
  e.owner = owner;

  e.upright = g.upright;
  Place(e);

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
}

void PhysicsWorld::Impl::Place(Entry& e) {
  // Reading the matrix leaves the transform clean, so that its next move is heard of again.
  const Matrix4& m = e.transform->localToWorldMatrix();
  btTransform placement;
  placement.setOrigin(ToBullet(Vector3(m * Vector4(e.collider->center(), 1))));
  if (e.upright) {
    placement.setBasis(btMatrix3x3::getIdentity());
  } else {
    Quaternion q = e.transform->rotation();
    placement.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
  }
  e.object.setWorldTransform(placement);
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

void PhysicsWorld::Impl::FollowController(const Vector3& at) {
  if (glm::length(at - origin) <= kOriginReach) return;
  const btVector3 by = ToBt(origin - at);
  origin = at;
  // Everything moves by the same amount: the broadphase's trees keep their shape and their
  // boxes go along, as each collider's own box does. Placed anew one by one, every static
  // collider would count as moved and be sorted into the trees again, which leaves them worse.
  for (btDbvt& set : broadphase.m_sets) Translate(set.m_root, by);
  for (Entry* e : entries) {
    if (!e->inWorld) continue;
    Place(*e);
    btBroadphaseProxy* proxy = e->object.getBroadphaseHandle();
    proxy->m_aabbMin += by;
    proxy->m_aabbMax += by;
  }
}

void PhysicsWorld::Impl::SizeSweepShapes(Entry& e, float skin) {
  const float sweepRadius = e.capsuleRadius + skin;
  if (e.sweepShape && e.sweepRadius == sweepRadius && e.sweepHalf == e.capsuleHalf) return;
  ShapeKey capsule;
  capsule.kind = ShapeKey::Kind::Capsule;
  capsule.a = sweepRadius;
  capsule.b = 2 * e.capsuleHalf;
  ShapeKey cap;
  cap.kind = ShapeKey::Kind::Sphere;
  cap.a = sweepRadius;
  btConvexShape* sweep = shapes.Acquire(capsule);
  btConvexShape* sphere = shapes.Acquire(cap);
  shapes.Release(e.sweepShape);
  shapes.Release(e.sweepCap);
  e.sweepShape = sweep;
  e.sweepCap = sphere;
  e.sweepRadius = sweepRadius;
  e.sweepHalf = e.capsuleHalf;
}

std::vector<PhysicsWorld::Impl::Contact>::iterator PhysicsWorld::Impl::ContactAt(uint64_t key) {
  return std::lower_bound(contacts.begin(), contacts.end(), key,
                          [](const Contact& c, uint64_t k) { return c.key < k; });
}

PhysicsWorld::Impl::Contact* PhysicsWorld::Impl::FindContact(uint64_t key) {
  auto it = ContactAt(key);
  return it != contacts.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Impl::EndContactsOf(const Entry& e) {
  std::erase_if(contacts, [&](const Contact& c) {
    if (c.serialA != e.serial && c.serialB != e.serial) return false;
    if (c.announced) pendingExits.push_back({c.a, c.b});
    return true;
  });
}

namespace {

bool SameComponents(const ComponentList& now, const auto& seen) {
  if (now.size() != seen.size()) return false;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i]->id() != seen[i]) return false;
  return true;
}

void FindReceivers(const GameObject& go, auto& out) {
  out.clear();
  for (Component* comp : go.components())
    if (auto* b = AsBehaviour(comp); b && (b->steps() & kStepTriggers)) out.emplace_back(b);
}

}  // namespace

void PhysicsWorld::Impl::Deliver(Collider& self, Collider& other, int kind) {
  GameObject* go = self.gameObject();
  if (!go->activeInHierarchy() || go->destroyPending()) return;
  // Copied out, since a callback may unregister the entry that holds the list; into storage
  // lent for the call, since contacts that stay are delivered every step.
  detail::ScratchList<Ref<Behaviour>> receivers;
  if (Entry* e = EntryOf(self); e && e->collider == &self) {
    if (!SameComponents(go->components(), e->seenComponents)) {
      FindReceivers(*go, e->receivers);
      e->seenComponents.clear();
      for (Component* comp : go->components()) e->seenComponents.push_back(comp->id());
    }
    if (e->receivers.empty()) return;
    receivers->assign(e->receivers.begin(), e->receivers.end());
  } else {
    FindReceivers(*go, *receivers);
  }
  Ref<Collider> otherRef(&other);
  for (const Ref<Behaviour>& ref : *receivers) {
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

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::colliderCount() const { return impl_->entries.size(); }
size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

void PhysicsWorld::Register(Collider& c) {
  if (c.world_ == this) return;
  Impl& w = *impl_;
  Impl::Entry* e;
  if (w.spare.empty()) {
    e = new Impl::Entry;
  } else {
    e = w.spare.back();
    w.spare.pop_back();
    // A fresh Bullet object in the same storage: nothing of the last registration stays.
    e->object.~btCollisionObject();
    new (&e->object) btCollisionObject();
  }
  e->world = &w;
  e->collider = &c;
  e->transform = c.transform();
  e->serial = ++w.lastSerial;
  e->object.setUserPointer(e);
  e->layerBit = LayerBit(c.gameObject()->layer());
  e->slot = static_cast<int>(w.entries.size());
  c.world_ = this;
  c.slot_ = e->slot;
  w.entries.push_back(e);
  e->transform->AddListener(e);
  w.Sync(*e);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  Impl& w = *impl_;
  if (Impl::Entry* e = w.EntryOf(c)) {
    w.EndContactsOf(*e);
    if (e->inWorld) w.world.removeCollisionObject(&e->object);
    w.Unqueue(*e);
    e->transform->RemoveListener(e);
    const size_t slot = size_t(c.slot_);
    if (slot + 1 != w.entries.size()) {
      w.entries[slot] = w.entries.back();
      w.entries[slot]->slot = static_cast<int>(slot);
      w.entries[slot]->collider->slot_ = static_cast<int>(slot);
    }
    w.entries.pop_back();
    // Kept for the next collider, with the storage of its lists; its shapes go back.
    w.shapes.Release(e->shape);
    w.shapes.Release(e->sweepShape);
    w.shapes.Release(e->sweepCap);
    e->shape = e->sweepShape = e->sweepCap = nullptr;
    e->key = {};
    e->sweepRadius = e->sweepHalf = -1;
    e->object.setCollisionShape(nullptr);
    e->inWorld = e->trigger = e->upright = false;
    e->SetTurnsFreely(false);
    e->owner = nullptr;
    e->collider = nullptr;
    e->transform = nullptr;
    e->slot = -1;
    e->seenComponents.clear();
    e->receivers.clear();
    w.spare.push_back(e);
  }
  c.world_ = nullptr;
  c.slot_ = -1;
}

void PhysicsWorld::ColliderDestroyed(Collider& c) {
  Unregister(c);
  Impl& w = *impl_;
  detail::ScratchList<Impl::PendingExit> mine;
  std::erase_if(w.pendingExits, [&](const Impl::PendingExit& x) {
    if (x.a.get() != &c && x.b.get() != &c) return false;
    mine->push_back(x);
    return true;
  });
  // Delivered now: after this the collider is gone and cannot be handed to anyone.
  for (const auto& x : *mine) {
    Collider* a = x.a.get();
    Collider* b = x.b.get();
    if (!a || !b) continue;
    w.Deliver(*a, *b, kExit);
    if (x.a && x.b) w.Deliver(*b, *a, kExit);
  }
}

void PhysicsWorld::GeometryChanged(Collider& c) {
  if (c.world_ != this) return;
  if (Impl::Entry* e = impl_->EntryOf(c); e && e->collider == &c) impl_->Queue(*e);
}

void PhysicsWorld::AddBody(Transform& t) {
  Impl& w = *impl_;
  auto it = std::find_if(w.bodies.begin(), w.bodies.end(),
                         [&](const Impl::Body& b) { return b.transform == &t; });
  if (it == w.bodies.end())
    w.bodies.push_back({&t, 1});
  else
    ++it->count;
  w.QueueSubtree(t);
}

void PhysicsWorld::RemoveBody(Transform& t) {
  Impl& w = *impl_;
  auto it = std::find_if(w.bodies.begin(), w.bodies.end(),
                         [&](const Impl::Body& b) { return b.transform == &t; });
  if (it == w.bodies.end()) return;
  if (--it->count <= 0) w.bodies.erase(it);
  w.QueueSubtree(t);
}

void PhysicsWorld::OnObjectDestroyed(GameObject& go) {
  Impl& w = *impl_;
  for (Component* comp : go.components()) {
    // Most of a destroyed scene's components are meshes and transforms: no cast for them.
    auto* c = comp->isBehaviour() ? dynamic_cast<Collider*>(comp) : nullptr;
    if (!c) continue;
    Unregister(*c);
    std::erase_if(w.pendingExits,
                  [&](const Impl::PendingExit& x) { return x.a.get() == c || x.b.get() == c; });
  }
  // A later object may reuse this transform's address.
  std::erase_if(w.bodies, [&](const Impl::Body& b) { return b.transform == go.transform(); });
}

void PhysicsWorld::PhysicsStep() {
  Impl& w = *impl_;
  ++w.step;
  w.SyncQueued();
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
    const uint64_t key = PairKey(a->serial, b->serial);
    auto it = w.ContactAt(key);
    if (it == w.contacts.end() || it->key != key) {
      it = w.contacts.insert(it, Impl::Contact{});
      it->key = key;
      it->a = a->collider;
      it->b = b->collider;
      it->serialA = a->serial;
      it->serialB = b->serial;
    }
    it->seenStep = w.step;
  }

  std::vector<Impl::Event>& events = w.events;
  events.clear();
  for (auto& x : w.pendingExits) events.push_back({kExit, 0, x.a, x.b});
  w.pendingExits.clear();
  std::erase_if(w.contacts, [&](const Impl::Contact& c) {
    if (c.seenStep != w.step) {
      if (c.announced) events.push_back({kExit, c.key, c.a, c.b});
      return true;
    }
    events.push_back({c.announced ? kStay : kEnter, c.key, c.a, c.b});
    return false;
  });

  for (size_t i = 0; i < events.size(); ++i) {
    const Impl::Event& ev = events[i];
    Collider* a = ev.a.get();
    Collider* b = ev.b.get();
    if (!a || !b) continue;
    if (ev.kind != kExit) {
      // A callback earlier in this step may have ended the contact or doomed a side.
      Impl::Contact* c = w.FindContact(ev.key);
      if (!c) continue;
      if (a->gameObject()->destroyPending() || b->gameObject()->destroyPending()) continue;
      c->announced = true;
    }
    w.Deliver(*a, *b, ev.kind);
    if (ev.a && ev.b) w.Deliver(*b, *a, ev.kind);
  }
}

}  // namespace engine
