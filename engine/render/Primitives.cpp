/*
 * Builds the built-in meshes by filling parallel vertex, normal and uv arrays and then joining
 * them with triangle indices. Cube and Quad are put together from AddFace, while the plane, sphere
 * and cylinder side lay out a grid of points and index its cells. Every vertex push is matched by
 * a normal and a uv, so the three arrays stay the same length. Points are repeated wherever two
 * surfaces or two ends of the texture meet, since one vertex holds a single normal and uv.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace engine::primitives {

namespace {

// Adds a quad whose corners a, b, c, d run clockwise seen from the side it faces.
void AddFace(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
  // Taken before the insert, so the indices point at the four new vertices. The second face of a
  // cube has base 4 and adds triangles 4, 5, 6 and 4, 6, 7, which keep the corners' clockwise
  // order.
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.normals.insert(m.normals.end(), {normal, normal, normal, normal});
  m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Six separate faces give 24 vertices and 36 indices. Corners are not shared, because each of the
// three faces meeting there needs its own normal for a hard edge.
std::shared_ptr<Mesh> Cube() {
  auto m = std::make_shared<Mesh>();
  m->name = "Cube";
  const float h = 0.5f;
  // Each face: lower-left, upper-left, upper-right, lower-right as seen from outside.
  AddFace(*m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // front (-z)
  AddFace(*m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // back (+z)
  AddFace(*m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});  // left
  AddFace(*m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
  AddFace(*m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
  AddFace(*m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // bottom
  return m;
}

std::shared_ptr<Mesh> Plane() {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  const int cells = 10;
  // Ten cells need eleven points a side, hence <=: 121 vertices, with x and z running from -5 to
  // 5.
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      m->vertices.push_back({static_cast<float>(x) - 5.f, 0, static_cast<float>(z) - 5.f});
      m->normals.push_back({0, 1, 0});
      m->uv.push_back({static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    }
  // Row by row, as the loop above pushed them: at(3, 2) is 2 * 11 + 3 = 25.
  auto at = [&](int x, int z) { return static_cast<uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // Seen from above (+y) with +z up the page: (x,z), (x,z+1), (x+1,z+1) runs clockwise.
      m->indices.insert(m->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z),
                                           at(x + 1, z + 1), at(x + 1, z)});
    }
  return m;
}

std::shared_ptr<Mesh> Quad() {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  AddFace(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
  return m;
}

std::shared_ptr<Mesh> Sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  m->name = "Sphere";
  // Each ring, poles included, has segments + 1 vertices. The last one repeats the position of the
  // first but carries u = 1 instead of 0, so the texture does not run backwards across the seam.
  // Both counts must be at least 1, as they are divisors.
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float polar = v * math::kPi;  // 0 at the bottom pole
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float azimuth = u * 2 * math::kPi;
      // A unit vector, so it serves as the normal, and half of it as the position at radius 0.5.
      // With polar 0 it is (0, -1, 0), the bottom.
      Vector3 n{-std::sin(polar) * std::cos(azimuth), -std::cos(polar),
                -std::sin(polar) * std::sin(azimuth)};
      m->vertices.push_back(n * 0.5f);
      m->normals.push_back(n);
      m->uv.push_back({u, v});
    }
  }
  // A row is segments + 1 wide: with 24 segments at(1, 0) is 25. In the rows at the poles one
  // triangle of each cell has no area, as two of its corners coincide.
  auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
      m->indices.insert(m->indices.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s),
                                           at(r + 1, s + 1), at(r, s + 1)});
  return m;
}

std::shared_ptr<Mesh> Cylinder(int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  const float radius = 0.5f, half = 1.f;
  // Two vertices per column, bottom at an even index and top at the odd one after it; the column
  // at s = segments closes the seam with u = 1.
  for (int s = 0; s <= segments; ++s) {
    float u = static_cast<float>(s) / static_cast<float>(segments);
    float a = u * 2 * math::kPi;
    Vector3 n{std::cos(a), 0, std::sin(a)};
    m->vertices.push_back({n.x * radius, -half, n.z * radius});
    m->vertices.push_back({n.x * radius, half, n.z * radius});
    m->normals.insert(m->normals.end(), {n, n});
    m->uv.insert(m->uv.end(), {{u, 0}, {u, 1}});
  }
  for (int s = 0; s < segments; ++s) {
    // Column 2 starts at vertex 4, so its cell is 4, 5, 7 and 4, 7, 6.
    auto b = static_cast<uint32_t>(s * 2);
    // Seen from outside: bottom(s), top(s), top(s+1), bottom(s+1) runs clockwise.
    m->indices.insert(m->indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
  }
  // The caps get rim vertices of their own, since the side's normals point outwards and theirs
  // point along y.
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? half : -half;
    Vector3 n{0, cap ? 1.f : -1.f, 0};
    // The fan's hub, with the rim following directly. With 24 segments the side takes 50 vertices,
    // so the bottom hub is 50 and the top one 76.
    auto center = static_cast<uint32_t>(m->vertices.size());
    m->vertices.push_back({0, y, 0});
    m->normals.push_back(n);
    m->uv.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / static_cast<float>(segments) * 2 * math::kPi;
      m->vertices.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
      m->normals.push_back(n);
      m->uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (int s = 0; s < segments; ++s) {
      // Rim point s, with p + 1 the next one round. The top swaps the two because it is seen from
      // the opposite side, which would otherwise turn its winding round.
      auto p = center + 1 + static_cast<uint32_t>(s);
      if (cap)
        m->indices.insert(m->indices.end(), {center, p + 1, p});
      else
        m->indices.insert(m->indices.end(), {center, p, p + 1});
    }
  }
  return m;
}

}  // namespace engine::primitives
