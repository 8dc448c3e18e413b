#pragma once
// CharacterController: an upright capsule that game code moves with Move, stopping and sliding
// at solid colliders whatever the length of the move (each move is swept, not stepped).
//
// Owns its size, skin, step offset, slope limit and the flags of its last move; it is a moving
// body for trigger contacts. Move runs when game code calls it (the runner does in its
// Update), on the main thread only. A Move on a controller that is not in the world (inactive
// or disabled) logs a warning and moves nothing.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

// Where the last Move touched something.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(uint8_t(a) | uint8_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(uint8_t(a) & uint8_t(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool Any(CollisionFlags f) { return f != CollisionFlags::None; }

// An upright capsule moved by game code: Move slides it along solid colliders and stops it
// at them. It keeps skinWidth of room to what it touches and lets other colliders reach
// that far into it. Triggers never stop it; it takes part in trigger contacts as a moving
// body, and so do the colliders of its children.
class CharacterController : public Collider {
 public:
  CharacterController() = default;
  CharacterController(const CharacterController& other)
      : Collider(other),
        height_(other.height_),
        radius_(other.radius_),
        skinWidth_(other.skinWidth_),
        stepOffset_(other.stepOffset_),
        slopeLimit_(other.slopeLimit_),
        collisionMask_(other.collisionMask_) {}

  float height() const { return height_; }
  void SetHeight(float value);
  float radius() const { return radius_; }
  void SetRadius(float value);
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float value);
  // Tallest ledge that a sideways move climbs.
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float value);
  // Steepest slope, in degrees, that counts as ground rather than wall.
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);
  // The layers whose solid colliders stop it (a bit per layer); what it may pass costs its
  // moves nothing.
  int collisionMask() const { return collisionMask_; }
  void SetCollisionMask(int layers) { collisionMask_ = layers; }

  // Moves the object by motion (world space) as far as solid colliders allow, starting from
  // wherever its transform is now.
  CollisionFlags Move(const Vector3& motion);
  // Whether the capsule, given this height and centre, would stand clear of what stops it, its
  // skin included, where it is now: a controller that shrank to pass under something grows back
  // only where this holds, or the next Move pushes it out of what it grew into.
  bool Fits(float height, const Vector3& center) const;
  CollisionFlags collisionFlags() const { return flags_; }
  bool isGrounded() const { return Any(flags_ & CollisionFlags::Below); }
  // Displacement of the last Move over the frame time it happened in.
  Vector3 velocity() const { return velocity_; }

  ColliderGeometry geometry() const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float height_ = 2;
  float radius_ = 0.5f;
  float skinWidth_ = 0.08f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45;
  int collisionMask_ = ~0;
  CollisionFlags flags_ = CollisionFlags::None;
  bool footing_ = false;  // the last move's down pass met something, to stand on or slide off
  Vector3 velocity_{0, 0, 0};
  bool bodyRegistered_ = false;
};

}  // namespace engine
