/*
 * Builds one mesh out of many solids by appending flat triangles. Each solid works out its corners
 * in its own space, sends them through At into the current placement, and passes them to Face or
 * Tri together with a point inside the solid or an outward direction. Tri turns each triangle to
 * face that way and appends its corners, so the solids need not care about winding. Push and Pop
 * change the placement for solids added afterwards, and Build hands out a copy of what has been
 * gathered so far.
 */
#include "content/art/MeshKit.h"

#include <cmath>

namespace content::art {

namespace {

using engine::Color;
using engine::Matrix4;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::math::kPi;

Matrix4 Placement(Vector3 at, Vector3 turn, Vector3 scale) {
  Matrix4 m = glm::mat4_cast(engine::math::Euler(turn));
  // Scaling the rotation's columns makes a point be scaled first, then turned, then moved. With no
  // turn, scale 2 and at (0, 1, 0), the point (1, 0, 0) lands on (2, 1, 0).
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vector4(at, 1);
  return m;
}

Vector3 Turned(Vector3 turn, Vector3 v) { return engine::math::Euler(turn) * v; }

}  // namespace

Color Shade(Color c, float factor) {
  // Each channel is clamped on its own and alpha is kept: 0.8 lightened by 1.5 would be 1.2 and
  // becomes 1.
  auto f = [&](float v) { return engine::math::Clamp01(v * factor); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

MeshKit::MeshKit(std::string name) : mesh_(std::make_shared<engine::Mesh>()) {
  mesh_->name = std::move(name);
  // The identity at the bottom means there is a current placement from the start.
  frames_.push_back(Matrix4(1.f));
}

MeshKit& MeshKit::Push(Vector3 at, Vector3 turn, Vector3 scale) {
  // Multiplying on the right lets a point pass through the newest placement first and the outer
  // ones after it.
  frames_.push_back(frames_.back() * Placement(at, turn, scale));
  return *this;
}

MeshKit& MeshKit::Pop() {
  // The bottom identity is never removed, so a Pop too many has no effect and At can rely on
  // frames_.back().
  if (frames_.size() > 1) frames_.pop_back();
  return *this;
}

Vector3 MeshKit::At(Vector3 p) const { return Vector3(frames_.back() * Vector4(p, 1)); }

void MeshKit::Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color ca, Color cb, Color cc) {
  // Front faces wind clockwise seen from outside: in this left-handed world that is the way
  // cross(b - a, c - a) points.
  Vector3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // The length is twice the triangle's area, so collapsed triangles are dropped here before the
  // division below. Solids rely on this: a Block with top {0, 0} loses its upper face and half of
  // each side, leaving 6 triangles.
  if (len < 1e-9f) return;
  // Checked on placed corners, so a placement that mirrors the solid still gets its faces outward.
  // The colours swap with their corners, or a shaded triangle would fade the wrong way.
  if (glm::dot(n, outward) < 0) {
    std::swap(b, c);
    std::swap(cb, cc);
    n = -n;
  }
  n /= len;
  engine::Mesh& m = *mesh_;
  // Taken before the corners are appended. The four vertex lists grow by three together, so one
  // index fits them all.
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c});
  m.normals.insert(m.normals.end(), {n, n, n});
  m.uv.insert(m.uv.end(), {Vector2(0), Vector2(0), Vector2(0)});
  m.colors.insert(m.colors.end(), {ca, cb, cc});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

void MeshKit::Face(const Vector3* p, size_t count, Vector3 inside, Color color) {
  if (count < 3) return;
  Vector3 centre(0);
  for (size_t i = 0; i < count; ++i) centre += p[i];
  centre /= static_cast<float>(count);
  // The corners must go round a convex outline, and `inside` must lie off the face's plane; on the
  // plane the direction has no part along the normal and Tri keeps the winding it was given.
  Vector3 outward = centre - inside;
  for (size_t i = 1; i + 1 < count; ++i) Tri(p[0], p[i], p[i + 1], outward, color, color, color);
}

MeshKit& MeshKit::Block(Vector3 at, Vector3 size, Color color, Vector3 turn, Vector2 top,
                        Vector2 shift) {
  const Vector3 h = size * 0.5f;
  Vector3 c[8];
  // The bits of i name the corner: 1 is +x, 2 is +z, 4 is the upper face. So c[5] is the upper
  // corner at +x, -z.
  for (int i = 0; i < 8; ++i) {
    bool up = i & 4;
    float sx = (i & 1) ? 1.f : -1.f, sz = (i & 2) ? 1.f : -1.f;
    Vector3 local = up ? Vector3(sx * h.x * top.x + shift.x, h.y, sz * h.z * top.y + shift.y)
                       : Vector3(sx * h.x, -h.y, sz * h.z);
    c[i] = At(at + Turned(turn, local));
  }
  // Half the shift is the middle of a leaning block. With width 1 and a shift of 2 in x, the
  // section at half height runs from 0.5 to 1.5, so `at` itself would lie outside.
  const Vector3 inside = At(at + Turned(turn, {shift.x * 0.5f, 0, shift.y * 0.5f}));
  // 3 comes before 2 so that the corners go round the face; in plain order the outline would cross
  // itself.
  Face({c[0], c[1], c[3], c[2]}, inside, color);  // bottom
  Face({c[4], c[5], c[7], c[6]}, inside, color);  // top
  Face({c[0], c[1], c[5], c[4]}, inside, color);  // front (-z)
  Face({c[2], c[3], c[7], c[6]}, inside, color);  // back
  Face({c[0], c[2], c[6], c[4]}, inside, color);  // left
  Face({c[1], c[3], c[7], c[5]}, inside, color);  // right
  return *this;
}

MeshKit& MeshKit::Rod(Vector3 a, Vector3 b, float ra, float rb, Color color, int sides,
                      float flat) {
  Vector3 d = b - a;
  float len = glm::length(d);
  if (len < 1e-6f || sides < 3) return *this;
  d /= len;
  // Upright rods keep their width across x and their depth along z, so `flat` squashes them
  // front to back; lying ones are measured from up.
  Vector3 ref = std::fabs(d.y) > 0.7f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
  // Removes the part of ref along the rod, leaving a direction square to it. The choice of ref
  // above keeps the two from being parallel, which would leave nothing to normalize.
  Vector3 u = glm::normalize(ref - d * glm::dot(ref, d));
  Vector3 v = glm::cross(d, u);
  if (std::fabs(d.y) > 0.7f && v.z < 0) v = -v;
  std::vector<Vector3> lo(static_cast<size_t>(sides)), hi(static_cast<size_t>(sides));
  for (int k = 0; k < sides; ++k) {
    // The half step puts the middle of a side, not a corner, in the direction of u. With 4 sides
    // the corners are at 45, 135, 225 and 315 degrees.
    float t = 2 * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
    Vector3 dir = u * std::cos(t) + v * (flat * std::sin(t));
    lo[static_cast<size_t>(k)] = At(a + dir * ra);
    hi[static_cast<size_t>(k)] = At(b + dir * rb);
  }
  const Vector3 mid = At((a + b) * 0.5f), ea = At(a), eb = At(b);
  for (size_t k = 0; k < lo.size(); ++k) {
    size_t n = (k + 1) % lo.size();
    Face({lo[k], lo[n], hi[n], hi[k]}, mid, color);
    // A radius of 0 makes a pointed end that needs no cap; the side faces there shrink to single
    // triangles in Tri.
    if (ra > 0) Tri(ea, lo[k], lo[n], ea - mid, color, color, color);
    if (rb > 0) Tri(eb, hi[k], hi[n], eb - mid, color, color, color);
  }
  return *this;
}

MeshKit& MeshKit::Ball(Vector3 at, Vector3 radii, Color color, int segments, int rings,
                       Vector3 turn) {
  if (segments < 3 || rings < 2) return *this;
  auto point = [&](int r, int s) {
    // r runs from the bottom pole (y = -1) to the top one (y = 1). At a pole all s give one point,
    // so the first and last rows are passed as triangles. With 8 segments and 6 rings that makes
    // 80 triangles.
    float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
    float az = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
    Vector3 unit{std::sin(polar) * std::cos(az), -std::cos(polar), std::sin(polar) * std::sin(az)};
    return At(at + Turned(turn, unit * radii));
  };
  const Vector3 centre = At(at);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      if (r == 0)
        Face({a, c, d}, centre, color);
      else if (r == rings - 1)
        Face({a, b, c}, centre, color);
      else
        Face({a, b, c, d}, centre, color);
    }
  return *this;
}

MeshKit& MeshKit::Dome(Vector3 at, Vector3 radii, Color color, int segments, int rings,
                       Vector3 turn) {
  if (segments < 3 || rings < 1) return *this;
  auto point = [&](int r, int s) {
    // Starts at the rim and ends at the top: with 3 rings the angles are 90, 120, 150 and 180
    // degrees, at heights 0, 0.5, 0.87 and 1.
    float polar = kPi * 0.5f * (1 + static_cast<float>(r) / static_cast<float>(rings));
    float az = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
    Vector3 unit{std::sin(polar) * std::cos(az), -std::cos(polar), std::sin(polar) * std::sin(az)};
    return At(at + Turned(turn, unit * radii));
  };
  // Seen from inside the full ellipsoid, so that the flat base faces down as well.
  const Vector3 centre = At(at + Turned(turn, {0, radii.y * 0.4f, 0}));
  std::vector<Vector3> base;
  for (int s = 0; s < segments; ++s) {
    // Gathers the rim once per segment, in order, for the single polygon that closes the
    // underside.
    base.push_back(point(0, s));
    for (int r = 0; r < rings; ++r) {
      Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      if (r == rings - 1)
        Face({a, b, c}, centre, color);
      else
        Face({a, b, c, d}, centre, color);
    }
  }
  Face(base.data(), base.size(), centre, color);
  return *this;
}

MeshKit& MeshKit::Ring(Vector3 at, float radius, float tube, float tubeHigh, Color color,
                       int segments, int sides, Vector3 turn) {
  if (segments < 3 || sides < 3) return *this;
  auto point = [&](int s, int k) {
    float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    float psi = 2 * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
    float r = radius + tube * std::cos(psi);
    return At(at + Turned(turn, {r * std::cos(phi), tubeHigh * std::sin(psi), r * std::sin(phi)}));
  };
  for (int s = 0; s < segments; ++s) {
    float phi = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
    // The middle of this piece of tube, not of the whole ring: measured from the ring's centre,
    // the faces around the hole would be turned the wrong way.
    Vector3 core = At(at + Turned(turn, {radius * std::cos(phi), 0, radius * std::sin(phi)}));
    for (int k = 0; k < sides; ++k)
      Face({point(s, k), point(s + 1, k), point(s + 1, k + 1), point(s, k + 1)}, core, color);
  }
  return *this;
}

MeshKit& MeshKit::Slab(Vector3 at, std::initializer_list<Vector2> outline, float depth, Color color,
                       Vector3 turn) {
  if (outline.size() < 3) return *this;
  Vector2 centre(0);
  for (const Vector2& p : outline) centre += p;
  centre /= static_cast<float>(outline.size());
  const float h = depth * 0.5f;
  auto point = [&](Vector2 p, float z) { return At(at + Turned(turn, {p.x, p.y, z})); };
  const Vector3 mid = point(centre, 0), front = point(centre, -h), back = point(centre, h);
  const Vector2* p = outline.begin();
  const size_t n = outline.size();
  // Each edge adds a front, a back and two side triangles, so an outline of 5 points gives 20. The
  // modulo joins the last point to the first.
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = p[i], b = p[(i + 1) % n];
    Tri(front, point(a, -h), point(b, -h), front - mid, color, color, color);
    Tri(back, point(a, h), point(b, h), back - mid, color, color, color);
    Face({point(a, -h), point(b, -h), point(b, h), point(a, h)}, mid, color);
  }
  return *this;
}

MeshKit& MeshKit::SoftDisc(Vector3 at, float radius, float solid, Color inner, Color outer,
                           int segments) {
  if (segments < 3) return *this;
  // The difference of two placed points follows the current turn and scale, so the disc faces its
  // placement's up, not the world's.
  const Vector3 centre = At(at), up = At(at + Vector3(0, 1, 0)) - centre;
  auto point = [&](int s, float r) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return At(at + Vector3(std::cos(a) * r, 0, std::sin(a) * r));
  };
  for (int s = 0; s < segments; ++s) {
    Vector3 i0 = point(s, radius * solid), i1 = point(s + 1, radius * solid);
    Vector3 o0 = point(s, radius), o1 = point(s + 1, radius);
    // One triangle for the solid middle and two for the fading band. With `solid` 0 the inner
    // points fall on the centre and only the fade remains; with 1 only the middle does.
    Tri(centre, i0, i1, up, inner, inner, inner);
    Tri(i0, o0, o1, up, inner, outer, outer);
    Tri(i0, o1, i1, up, inner, outer, inner);
  }
  return *this;
}

std::shared_ptr<engine::Mesh> MeshKit::Build() const {
  // A copy, so solids added later do not change a mesh already handed out. Each call makes a
  // separate mesh, so keep the result to share it.
  return std::make_shared<engine::Mesh>(*mesh_);
}

}  // namespace content::art
