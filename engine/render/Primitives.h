#pragma once
// The built-in meshes (cube, plane, quad, sphere, cylinder) that the content builds its look
// from. Each call makes a new mesh (main thread); nothing fails.
#include <memory>

#include "engine/render/Assets.h"

namespace engine {

// The built-in shapes, sized and wound as the game's assets are: front faces wind clockwise
// seen from outside (the renderer culls the others), normals point out.
namespace primitives {
// A unit cube about the origin.
std::shared_ptr<Mesh> Cube();
// 10 x 10 in x and z, facing +y, in 10 x 10 cells.
std::shared_ptr<Mesh> Plane();
// 1 x 1 in x and y, facing -z (towards a camera that looks down +z).
std::shared_ptr<Mesh> Quad();
// Radius 0.5.
std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
// Radius 0.5, height 2, along y.
std::shared_ptr<Mesh> Cylinder(int segments = 24);
}  // namespace primitives

}  // namespace engine
