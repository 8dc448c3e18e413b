#pragma once
// Bullet's side of the physics world, shared by the sources of this folder and by nothing
// else: game code sees engine types only.
//
// Holds the per-collider Bullet objects and shapes, the trigger pair filter and the world's
// private state; used from the world's step, its queries and controller moves, on the main
// thread only. Nothing here reports errors: the world's callers decide what a miss means.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A registered collider and the Bullet object that stands for it.
struct ColliderEntry {
  static constexpr uint64_t kStale = ~uint64_t(0);

  Collider* collider = nullptr;
  Transform* transform = nullptr;
  uint32_t serial = 0;  // never reused, so contacts of an earlier registration stay apart
  btCollisionObject object;
  std::unique_ptr<btConvexShape> shape;
  ColliderGeometry geometry;         // what shape was built from
  Vector3 scale{0, 0, 0};            // and with which (absolute) lossy scale
  const Transform* owner = nullptr;  // the moving body it belongs to; null while static
  bool trigger = false;
  bool inWorld = false;
  // World-space measures of a capsule shape.
  float capsuleRadius = 0;
  float capsuleHalf = 0;  // half the distance between the cap centres
  // Behaviours of the collider's object that take trigger events, and the object's
  // component list they were found in (dynamic casts on every event would cost more).
  std::vector<ObjectId> seenComponents;
  std::vector<Ref<Behaviour>> receivers;
  // Character controllers sweep a capsule grown by the skin width; straight up or down only
  // its end sphere can meet anything first, and a sphere sweeps faster.
  std::unique_ptr<btConvexShape> sweepShape;
  std::unique_ptr<btConvexShape> sweepCap;
  float sweepRadius = -1;
  float sweepHalf = -1;
};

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

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
  using Entry = physics_detail::ColliderEntry;

  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  physics_detail::TriggerPairFilter pairFilter;

  std::vector<std::unique_ptr<Entry>> entries;  // index = Collider::slot_
  // Per slot, the transform stamp the Bullet object was placed at; kept apart from the
  // entries so that looking for moved colliders reads little memory.
  struct Placed {
    const Transform* transform;
    uint64_t stamp;
  };
  std::vector<Placed> placed;
  std::unordered_map<const Transform*, int> bodies;
  uint32_t lastSerial = 0;

  struct Contact {
    Ref<Collider> a, b;  // a has the lower serial
    uint32_t serialA = 0, serialB = 0;
    uint64_t seenStep = 0;
    bool announced = false;  // OnTriggerEnter went out
  };
  std::map<uint64_t, Contact> contacts;  // in key order, so events go out in one order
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

  Entry* EntryOf(const Collider& c) const;
  // Brings every collider whose transform moved (or whose settings changed) to its place.
  void SyncMoved();
  void Sync(Entry& e, size_t slot);
  void MarkStale(const Collider& c);
  const Transform* OwnerOf(const Transform* t) const;
  void MarkSubtreeStale(Transform& root);
  void EndContactsOf(const Entry& e);
  void Deliver(Collider& self, Collider& other, int kind);
};

}  // namespace engine
