#pragma once
// Rigidbody: marks an object (and its children) as moving, so that its colliders get trigger
// contacts with static ones. No dynamics: it goes where game code puts it.
//
// Owns nothing but its registration with the collision world, made in OnEnable and dropped in
// OnDisable. Main thread only; no failure modes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A kinematic body: it has no dynamics and goes where game code puts it. Its object and
// children count as moving, so their colliders get trigger contacts with static ones.
class Rigidbody : public Behaviour {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other) : Behaviour(other) {}

  Vector3 position() const;
  Quaternion rotation() const;
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
