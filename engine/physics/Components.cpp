/*
 * Connects colliders, character controllers and rigid bodies to the PhysicsWorld module, and
 * forwards the static queries to it. Enabling a component registers it with the world and
 * disabling takes it out; while a collider is registered, its world_ pointer is set and its
 * setters use it to report changes. The world then reads the shape back through geometry(). A
 * controller is both a collider and a body, so it registers twice, body first. Teardown looks the
 * world up through ExistingWorld(), since the engine or the module may already be gone.
 */
#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Null when there is no current engine or it has no physics module, so callers have to check.
PhysicsWorld* ExistingWorld() {
  Engine* e = Engine::current();
  return e ? e->findModule<PhysicsWorld>() : nullptr;
}
}  // namespace

// ---- Collider ------------------------------------------------------------------------------

Collider::~Collider() {
  // Covers a collider destroyed while still registered. The derived part is already gone here, so
  // Unregister must not call geometry(), which is pure virtual at this point.
  if (world_) world_->Unregister(*this);
}

void Collider::SetIsTrigger(bool value) {
  // An unchanged value returns early and spares the world a rebuild; the other setters report even
  // an equal value.
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  GeometryChanged();
}

void Collider::SetCenter(const Vector3& value) {
  center_ = value;
  GeometryChanged();
}

void Collider::GeometryChanged() {
  // Unregistered colliders have no world to tell: the setter has stored the value, and that is
  // enough.
  if (world_) world_->GeometryChanged(*this);
}

void Collider::OnEnable() { Engine::Get().module<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

// Asks for the world instead of using world_, which is null once the collider is disabled; the
// world hears of the destruction either way.
void Collider::OnDestroy() {
  if (PhysicsWorld* w = ExistingWorld()) w->ColliderDestroyed(*this);
}

void BoxCollider::SetSize(const Vector3& value) {
  size_ = value;
  GeometryChanged();
}

// Fields of other shapes keep their defaults, so comparing two box geometries comes down to their
// sizes.
ColliderGeometry BoxCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.size = size_;
  return g;
}

void SphereCollider::SetRadius(float value) {
  radius_ = value;
  GeometryChanged();
}

ColliderGeometry SphereCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.radius = radius_;
  return g;
}

void CapsuleCollider::SetRadius(float value) {
  radius_ = value;
  GeometryChanged();
}

void CapsuleCollider::SetHeight(float value) {
  height_ = value;
  GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Keeps the axis a valid index: -1 becomes 0 and 5 becomes 2.
  direction_ = std::clamp(axis, 0, 2);
  GeometryChanged();
}

ColliderGeometry CapsuleCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  g.height = height_;
  g.direction = direction_;
  return g;
}

// ---- CharacterController -------------------------------------------------------------------

void CharacterController::SetHeight(float value) {
  height_ = std::max(0.f, value);
  GeometryChanged();
}

void CharacterController::SetRadius(float value) {
  radius_ = std::max(0.f, value);
  GeometryChanged();
}

// Skin width, step offset and slope limit are not part of geometry(); the world's Move reads them
// afresh on each call, so no rebuild is requested.
void CharacterController::SetSkinWidth(float value) { skinWidth_ = std::max(0.f, value); }
void CharacterController::SetStepOffset(float value) { stepOffset_ = std::max(0.f, value); }
void CharacterController::SetSlopeLimit(float degrees) {
  // Move clamps again to 90 before taking the cosine, so a stored 120 acts as 90.
  slopeLimit_ = std::clamp(degrees, 0.f, 180.f);
}

ColliderGeometry CharacterController::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  g.height = height_;
  g.direction = 1;
  g.upright = true;
  return g;
}

void CharacterController::OnEnable() {
  // A body first, so that the controller and its children register as moving.
  Engine::Get().module<PhysicsWorld>().AddBody(*transform());
  // Remembers the AddBody so that OnDisable pairs it with one RemoveBody.
  bodyRegistered_ = true;
  Collider::OnEnable();
}

void CharacterController::OnDisable() {
  // Reverse order of OnEnable: the collider leaves before its body.
  Collider::OnDisable();
  if (bodyRegistered_) {
    if (PhysicsWorld* w = ExistingWorld()) w->RemoveBody(*transform());
    bodyRegistered_ = false;
  }
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
  // An inactive controller stays put, and its velocity and flags from the last move remain.
  if (!registeredWorld()) {
    Log::Warning("CharacterController.Move called on inactive controller \"" + name() + "\"");
    return CollisionFlags::None;
  }
  return registeredWorld()->Move(*this, motion);
}

bool CharacterController::Fits(float height, const Vector3& center) const {
  // Out of the world nothing stops it.
  return !registeredWorld() || registeredWorld()->Fits(*this, height, center);
}

// ---- Rigidbody -----------------------------------------------------------------------------

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
// Sets the transform directly; nothing is swept between the old and new position.
void Rigidbody::MovePosition(const Vector3& position) { transform()->SetPosition(position); }
void Rigidbody::MoveRotation(const Quaternion& rotation) { transform()->SetRotation(rotation); }

void Rigidbody::OnEnable() {
  Engine::Get().module<PhysicsWorld>().AddBody(*transform());
  registered_ = true;
}

void Rigidbody::OnDisable() {
  if (!registered_) return;
  if (PhysicsWorld* w = ExistingWorld()) w->RemoveBody(*transform());
  registered_ = false;
}

// ---- Physics ---------------------------------------------------------------------------------

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, Triggers triggers) {
  return Engine::Get().module<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance,
                                                      layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, Triggers triggers) {
  // Callers of this overload want just the yes or no, so the hit is dropped.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, Triggers triggers) {
  std::vector<RaycastHit> hits;
  RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
  return hits;
}

// Filling the caller's vector lets repeated queries reuse its storage.
void Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                         std::vector<RaycastHit>& hits, float maxDistance, int layerMask,
                         Triggers triggers) {
  Engine::Get().module<PhysicsWorld>().RaycastAll(origin, direction, hits, maxDistance, layerMask,
                                                  triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              Triggers triggers) {
  std::vector<Collider*> found;
  OverlapSphere(center, radius, found, layerMask, triggers);
  return found;
}

void Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                            int layerMask, Triggers triggers) {
  Engine::Get().module<PhysicsWorld>().OverlapSphere(center, radius, found, layerMask, triggers);
}

float Physics::PenetrationDepth(const Collider& a, const Collider& b) {
  return Engine::Get().module<PhysicsWorld>().PenetrationDepth(a, b);
}

}  // namespace engine
