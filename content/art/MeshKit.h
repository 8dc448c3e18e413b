#pragma once
// Faceted low-poly meshes put together from simple solids, each solid in its own colour carried
// per vertex: a whole part of a figure becomes one mesh, drawn in one call with the shared
// painted material. Every face is flat-shaded (its own corners, its own normal), which is the
// look, and each solid's faces wind as the renderer wants them, whatever way it is turned.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Assets.h"

namespace content::art {

class MeshKit {
 public:
  explicit MeshKit(std::string name);

  // Later solids go inside this placement (moved to `at`, turned by Euler degrees, scaled),
  // until the matching Pop(). Placements nest.
  MeshKit& Push(engine::Vector3 at, engine::Vector3 turn = {0, 0, 0},
                engine::Vector3 scale = {1, 1, 1});
  MeshKit& Pop();

  // A block of `size` about `at`, turned by `turn`; its upper face scaled by `top` (x, z) and
  // moved by `shift` (x, z) makes it a tapered or leaning block (top {0, 0} is a pyramid).
  MeshKit& Block(engine::Vector3 at, engine::Vector3 size, engine::Color color,
                 engine::Vector3 turn = {0, 0, 0}, engine::Vector2 top = {1, 1},
                 engine::Vector2 shift = {0, 0});
  // A rod of `sides` faces from a to b, radius ra at a and rb at b, its section squashed to
  // `flat` of its width front to back; closed at both ends.
  MeshKit& Rod(engine::Vector3 a, engine::Vector3 b, float ra, float rb, engine::Color color,
               int sides = 6, float flat = 1);
  // An ellipsoid of the given radii about `at`.
  MeshKit& Ball(engine::Vector3 at, engine::Vector3 radii, engine::Color color, int segments = 8,
                int rings = 6, engine::Vector3 turn = {0, 0, 0});
  // The upper half of an ellipsoid about `at`, closed flat underneath (domes, caps, helmets).
  MeshKit& Dome(engine::Vector3 at, engine::Vector3 radii, engine::Color color, int segments = 10,
                int rings = 3, engine::Vector3 turn = {0, 0, 0});
  // A ring about the y axis through `at`: `radius` to the middle of the tube, the tube's half
  // width `tube` and half height `tubeHigh`.
  MeshKit& Ring(engine::Vector3 at, float radius, float tube, float tubeHigh, engine::Color color,
                int segments = 10, int sides = 4, engine::Vector3 turn = {0, 0, 0});
  // A flat piece: `outline` in the x-y plane, `depth` thick along z, about `at` and turned. The
  // outline must be star-shaped about the mean of its points (every edge seen from there).
  MeshKit& Slab(engine::Vector3 at, std::initializer_list<engine::Vector2> outline, float depth,
                engine::Color color, engine::Vector3 turn = {0, 0, 0});
  // A flat disc facing up, solid `inner` out to `solid` of its radius and fading to `outer` at
  // the rim (soft shadows and glows).
  MeshKit& SoftDisc(engine::Vector3 at, float radius, float solid, engine::Color inner,
                    engine::Color outer, int segments = 16);

  std::shared_ptr<engine::Mesh> Build() const;

 private:
  engine::Vector3 At(engine::Vector3 p) const;
  // A flat polygon (a fan) whose front faces away from `inside`.
  void Face(std::initializer_list<engine::Vector3> corners, engine::Vector3 inside,
            engine::Color color) {
    Face(corners.begin(), corners.size(), inside, color);
  }
  void Face(const engine::Vector3* corners, size_t count, engine::Vector3 inside,
            engine::Color color);
  void Tri(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 outward,
           engine::Color ca, engine::Color cb, engine::Color cc);

  std::shared_ptr<engine::Mesh> mesh_;
  std::vector<engine::Matrix4> frames_;
};

// Colours a little lighter or darker, for trims and shadowed folds.
engine::Color Shade(engine::Color c, float factor);

}  // namespace content::art
