#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Primitives.h"

using engine::Mesh;
using engine::Vector3;

namespace {

struct Shape {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  bool closed;  // normals point away from the centre
};

// The renderer culls triangles that do not wind clockwise seen from their front; a shape wound
// the other way would vanish, and its normals would light the wrong side.
TEST(Primitives, FacesWindClockwiseSeenFromTheSideTheirNormalsFace) {
  const Shape shapes[] = {
      {"cube", [] { return engine::primitives::Cube(); }, true},
      {"sphere", [] { return engine::primitives::Sphere(); }, true},
      {"cylinder", [] { return engine::primitives::Cylinder(); }, true},
      {"plane", [] { return engine::primitives::Plane(); }, false},
      {"quad", [] { return engine::primitives::Quad(); }, false},
  };
  for (const Shape& s : shapes) {
    std::shared_ptr<Mesh> m = s.make();
    ASSERT_EQ(m->normals.size(), m->vertices.size()) << s.name;
    ASSERT_EQ(m->uv.size(), m->vertices.size()) << s.name;
    ASSERT_EQ(m->indices.size() % 3, 0u) << s.name;
    int degenerate = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]],
                    c = m->vertices[m->indices[i + 2]];
      // With y up, x right and z ahead (left-handed), this cross product of a clockwise
      // triangle points at the viewer.
      Vector3 face = glm::cross(b - a, c - a);
      if (glm::length(face) < 1e-7f) {
        ++degenerate;
        continue;
      }
      Vector3 n =
          m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] + m->normals[m->indices[i + 2]];
      EXPECT_GT(glm::dot(face, n), 0) << s.name << " triangle " << i / 3;
      if (s.closed) {
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.f), 0) << s.name << " triangle " << i / 3;
      }
    }
    EXPECT_LE(degenerate * 4, static_cast<int>(m->indices.size() / 3)) << s.name;
  }
}

TEST(Primitives, SizesAreTheBuiltInOnes) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vector3 min, max;
  } cases[] = {
      {"cube", engine::primitives::Cube(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"plane", engine::primitives::Plane(), {-5, 0, -5}, {5, 0, 5}},
      {"quad", engine::primitives::Quad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
      {"sphere", engine::primitives::Sphere(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"cylinder", engine::primitives::Cylinder(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
  };
  for (const Case& c : cases) {
    Mesh::Bounds b = c.mesh->bounds();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.min[k], c.min[k], 1e-4f) << c.name << " axis " << k;
      EXPECT_NEAR(b.max[k], c.max[k], 1e-4f) << c.name << " axis " << k;
    }
  }
}

}  // namespace
