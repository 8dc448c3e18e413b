#pragma once
// Physics: the queries game code asks of the collision world (rays, overlaps).
//
// Owns nothing: each call goes to the running engine's PhysicsWorld and sees every collider
// where its transform is at the time of the call (moved colliders are brought up to date
// first), of the layers the mask allows, triggers unless it asks to ignore them. What a query
// may not hit costs it no narrow phase. Callable at any point of the frame, on the main thread
// only. Bad input is no error: a zero direction, a distance that is not positive or a negative
// radius finds nothing.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Transform;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction : uint8_t { Collide, Ignore };

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Transform* transform() const;
};

// Queries of the collision world of the running engine. Solid colliders and triggers alike
// are found, unless a query ignores triggers; a query sees every collider where its transform
// is at the time of the call. A collider's layer is its object's (0..31); a mask has a bit for
// each layer a query sees.
class Physics {
 public:
  using Triggers = QueryTriggerInteraction;
  static constexpr int kIgnoreRaycastLayer = 1 << 2;
  static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
  static constexpr int kAllLayers = ~0;

  // Nearest collider along the ray. A ray that starts inside a collider does not hit that
  // collider. The direction need not be normalized.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                      Triggers triggers = Triggers::Collide);
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                      Triggers triggers = Triggers::Collide);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = math::kInfinity,
                                            int layerMask = kDefaultRaycastLayers,
                                            Triggers triggers = Triggers::Collide);
  // The same into `hits`, whose storage is kept: for callers that cast every frame.
  static void RaycastAll(const Vector3& origin, const Vector3& direction,
                         std::vector<RaycastHit>& hits, float maxDistance = math::kInfinity,
                         int layerMask = kDefaultRaycastLayers,
                         Triggers triggers = Triggers::Collide);
  // Colliders that touch or lie inside the sphere.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                              int layerMask = kAllLayers,
                                              Triggers triggers = Triggers::Collide);
  // The same into `found`, whose storage is kept.
  static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                            int layerMask = kAllLayers, Triggers triggers = Triggers::Collide);
  // How deep two colliders reach into each other where they are now: 0 when they are apart or
  // either is out of the world. A character controller counts with its capsule, not its skin.
  static float PenetrationDepth(const Collider& a, const Collider& b);
};

}  // namespace engine
