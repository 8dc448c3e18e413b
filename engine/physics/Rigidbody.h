#pragma once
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
