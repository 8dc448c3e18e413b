#pragma once
// Colliders: box, sphere and capsule shapes on scene objects, solid or trigger.
//
// A collider owns its authored shape and settings; the collision world owns its Bullet side
// and registers it while the collider is active and enabled (in its OnEnable, whatever part
// of the frame that happens in). A changed setting is picked up before the world's next use.
// Main thread only. A negative or zero size is no error: the shape keeps a tiny extent.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

// A collider's shape in its object's space, before the object's scale is applied.
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 size{1, 1, 1};  // box
  float radius = 0.5f;    // sphere, capsule
  float height = 2;       // capsule: full length, caps included
  int direction = 1;      // capsule axis: 0 = x, 1 = y, 2 = z
  // Keeps the world's axes whatever the object's rotation (character controllers).
  bool upright = false;
  bool operator==(const ColliderGeometry&) const = default;
};

// A shape that rays find and that takes part in trigger contacts. It is in the collision
// world while it is active and enabled, and follows its object's transform (scale included).
class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  // Offset of the shape in the object's space.
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);

  virtual ColliderGeometry geometry() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider() = default;
  // A copy has the authored settings, and registers on its own when it wakes.
  Collider(const Collider& other)
      : Behaviour(other), isTrigger_(other.isTrigger_), center_(other.center_) {}
  // For setters of derived classes: the world rebuilds the shape before its next use.
  void GeometryChanged();
  PhysicsWorld* registeredWorld() const { return world_; }

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_{0, 0, 0};
  PhysicsWorld* world_ = nullptr;  // set while registered
  int slot_ = -1;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vector3& size) : size_(size) {}
  BoxCollider(const BoxCollider& other) : Collider(other), size_(other.size_) {}

  Vector3 size() const { return size_; }
  void SetSize(const Vector3& value);
  ColliderGeometry geometry() const override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius) : radius_(radius) {}
  SphereCollider(const SphereCollider& other) : Collider(other), radius_(other.radius_) {}

  float radius() const { return radius_; }
  void SetRadius(float value);
  ColliderGeometry geometry() const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(const CapsuleCollider& other)
      : Collider(other),
        radius_(other.radius_),
        height_(other.height_),
        direction_(other.direction_) {}

  float radius() const { return radius_; }
  void SetRadius(float value);
  float height() const { return height_; }
  void SetHeight(float value);
  int direction() const { return direction_; }
  void SetDirection(int axis);  // 0 = x, 1 = y, 2 = z
  ColliderGeometry geometry() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
