#pragma once
// Bullet's side of the physics world, shared by the sources of this folder and by nothing
// else: game code sees engine types only.
//
// Holds the per-collider Bullet objects, the shapes they share, the colliders waiting to be
// brought to their places, the trigger pair filter and the world's private state; used from the
// world's step, its queries and controller moves, on the main thread only. Nothing here reports
// errors: the world's callers decide what a miss means.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Pool.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The measures a Bullet shape is made from, in world units (the object's scale applied).
struct ShapeKey {
  enum class Kind : uint8_t { None, Box, Sphere, Capsule };
  Kind kind = Kind::None;
  int axis = 1;  // capsule
  // Box: half extents; sphere: the radius; capsule: the radius and the cylinder's length.
  float a = 0, b = 0, c = 0;
  bool operator==(const ShapeKey&) const = default;
};

// Shapes shared by every collider of the same measures. A shape no collider uses any more is
// kept and made over for the next measures of its kind, so that colliders that change size in
// every step (a coin pulled in by the magnet shrinks) take no memory.
class ShapeCache {
 public:
  ~ShapeCache();
  btConvexShape* Acquire(const ShapeKey& key);
  void Release(btConvexShape* shape);

 private:
  struct Entry {
    ShapeKey key;
    btConvexShape* shape;
    int users;
  };
  std::vector<Entry, PoolAllocator<Entry>> shapes_;
};

class ColliderEntry;

// A registered collider and the Bullet object that stands for it. It listens to its transform,
// so that only colliders whose world shape moved are brought to their places.
class ColliderEntry final : public TransformListener {
 public:
  LANERUNNER_POOLED_NEW

  PhysicsWorld::Impl* world = nullptr;
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  uint32_t serial = 0;  // never reused, so contacts of an earlier registration stay apart
  int slot = -1;
  btCollisionObject object;
  btConvexShape* shape = nullptr;    // from the world's cache
  ShapeKey key;                      // what shape was made from
  const Transform* owner = nullptr;  // the moving body it belongs to; null while static
  uint32_t layerBit = 1;             // its object's layer, as a bit of a layer mask
  bool trigger = false;
  bool inWorld = false;
  bool queued = false;       // waits in the world's list of colliders to bring to their places
  bool turnsFreely = false;  // a sphere about its object's origin: rotation does not move it
  bool upright = false;      // a character controller's capsule: it never turns
  // World-space measures of a capsule shape.
  float capsuleRadius = 0;
  float capsuleHalf = 0;  // half the distance between the cap centres
  // Behaviours of the collider's object that take trigger events, and the object's
  // component list they were found in (dynamic casts on every event would cost more).
  std::vector<ObjectId, PoolAllocator<ObjectId>> seenComponents;
  std::vector<Ref<Behaviour>, PoolAllocator<Ref<Behaviour>>> receivers;
  // Character controllers sweep a capsule grown by the skin width; straight up or down only
  // its end sphere can meet anything first, and a sphere sweeps faster.
  btConvexShape* sweepShape = nullptr;
  btConvexShape* sweepCap = nullptr;
  float sweepRadius = -1;
  float sweepHalf = -1;

  void TransformChanged(TransformChange change) override;
  // What a turn of its own transform does to it: nothing, for a sphere about the origin.
  void SetTurnsFreely(bool value) {
    turnsFreely = value;
    HearTurns(!value);
  }
};

// Whether a placement turns nothing: a box placed so lines up with the world's axes, which is
// what lets contacts and rays meet it from its faces, without GJK.
inline bool Unrotated(const btTransform& t) { return t.getBasis() == btMatrix3x3::getIdentity(); }

inline ColliderEntry* EntryOf(const btCollisionObject* object) {
  return object ? static_cast<ColliderEntry*>(object->getUserPointer()) : nullptr;
}
inline ColliderEntry* EntryOf(const btBroadphaseProxy* proxy) {
  return EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Keeps only pairs that can become trigger contacts in the broadphase's pair cache, so the
// narrow phase of a step looks at nothing else.
struct TriggerPairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's pools sized for a game's world: trigger pairs and queries need few at once.
btDefaultCollisionConstructionInfo PoolSizes();

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
  using Entry = physics_detail::ColliderEntry;

  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config{physics_detail::PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  physics_detail::TriggerPairFilter pairFilter;
  physics_detail::ShapeCache shapes;

  // Where Bullet's coordinates start, in the world: near the character controllers, so that
  // its sweeps and contacts work with small numbers. A float holds a position 99,000 units out
  // to within 0.008, coarser than the room a sweep leaves; 256 units out, to within 0.00003.
  Vector3 origin{0, 0, 0};

  std::vector<Entry*> entries;  // index = ColliderEntry::slot, and Collider::slot_
  std::vector<Entry*> spare;    // entries of colliders gone, for the next ones
  std::vector<Entry*> queued;   // whose world shape moved since it was placed
  // Transforms with an enabled Rigidbody or CharacterController, and how many each has.
  struct Body {
    const Transform* transform;
    int count;
  };
  std::vector<Body> bodies;
  uint32_t lastSerial = 0;

  struct Contact {
    uint64_t key;        // both serials, the lower first: contacts go out in key order
    Ref<Collider> a, b;  // a has the lower serial
    uint32_t serialA = 0, serialB = 0;
    uint64_t seenStep = 0;
    bool announced = false;  // OnTriggerEnter went out
  };
  std::vector<Contact> contacts;  // by key
  struct PendingExit {
    Ref<Collider> a, b;
  };
  struct Event {
    int kind;
    uint64_t key;  // of the contact; 0 for the exits of colliders that left the world
    Ref<Collider> a, b;
  };
  std::vector<Event> events;  // of the step being dispatched
  std::vector<PendingExit> pendingExits;
  uint64_t step = 0;
  // The nodes a query's walk of the broadphase's trees has still to visit.
  std::vector<const btDbvtNode*> walkStack;

  Entry* EntryOf(const Collider& c) const;
  // Brings every collider whose world shape moved (or whose settings changed) to its place.
  void SyncQueued();
  void Sync(Entry& e);
  void Queue(Entry& e);
  void Unqueue(Entry& e);
  const Transform* OwnerOf(const Transform* t) const;
  void QueueSubtree(Transform& root);
  void EndContactsOf(const Entry& e);
  void Deliver(Collider& self, Collider& other, int kind);
  // Where the contact of `key` is, or would go, in the sorted list.
  std::vector<Contact>::iterator ContactAt(uint64_t key);
  Contact* FindContact(uint64_t key);
  // A world point in Bullet's coordinates, and back.
  btVector3 ToBullet(const Vector3& p) const { return physics_detail::ToBt(p - origin); }
  Vector3 FromBullet(const btVector3& p) const { return physics_detail::FromBt(p) + origin; }
  // Moves Bullet's origin to a controller that has gone far from it, and every collider with it.
  void FollowController(const Vector3& at);
  // Puts the entry's Bullet object where its collider is in the world now.
  void Place(Entry& e);
  // The shapes a controller sweeps with, made for its size and skin now.
  void SizeSweepShapes(Entry& e, float skin);
};

}  // namespace engine
