#pragma once
// PhysicsWorld: the collision world of an engine (a module, reached through
// Engine::Get().module<PhysicsWorld>()).
//
// Owns the Bullet world and one Bullet object per registered collider, the bodies that make
// colliders count as moving, and the trigger contacts between them. Its step runs in every
// fixed step after the behaviours' FixedUpdate: it brings moved colliders to their places,
// finds the contacts and sends their events. Queries and controller moves run whenever game
// code calls them. Main thread only. It never throws into the game: a collider of a degenerate
// size gets a tiny shape, and a callback that throws is logged and the others still run.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Transform;

// The collision world of an engine: registered colliders, the bodies that make colliders
// count as moving, and the trigger contacts between them. Reached through
// Engine::Get().module<PhysicsWorld>().
//
// Trigger contacts are found in each physics step for pairs where at least one side is a
// trigger and at least one side moves (it or an ancestor has an enabled Rigidbody or
// CharacterController); colliders of one body never touch each other, and shapes within a
// millimetre count as touching. Per pair and step: OnTriggerEnter in the first step of
// contact, OnTriggerStay in every later step of it, OnTriggerExit in the first step without
// it. A collider that is disabled, deactivated or destroyed while touching ends its contacts
// with OnTriggerExit: in the next step, or at once when it is destroyed (it cannot be handed
// to anyone afterwards). Each event goes to the behaviours with trigger steps on both
// colliders' objects (disabled behaviours included, inactive or doomed objects excluded),
// with the other collider as the argument.
class PhysicsWorld : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep() override;
  void OnObjectDestroyed(GameObject& object) override;

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               int layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  void RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                  float maxDistance, int layerMask,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                     int layerMask,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  float PenetrationDepth(const Collider& a, const Collider& b);

  size_t colliderCount() const;
  size_t contactCount() const;

  // ---- for the physics components ----
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void ColliderDestroyed(Collider& collider);
  void GeometryChanged(Collider& collider);
  void AddBody(Transform& transform);
  void RemoveBody(Transform& transform);
  CollisionFlags Move(CharacterController& controller, const Vector3& motion);
  bool Fits(const CharacterController& controller, float height, const Vector3& center);

  // Bullet's side, known to this folder's sources only (BulletWorld.h).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
