#include "engine/core/Math.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

namespace {
// The turn about one axis; a turn of +0 is the identity as angleAxis makes it, without a sine.
Quaternion AxisTurn(float degrees, const Vector3& axis) {
  if (degrees == 0 && !std::signbit(degrees)) return Quaternion(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis);
}
}  // namespace

Quaternion Euler(const Vector3& d) {
  // Most turns are about one axis (a spinning pickup's, every frame).
  Quaternion qx = AxisTurn(d.x, Vector3(1, 0, 0));
  Quaternion qy = AxisTurn(d.y, Vector3(0, 1, 0));
  Quaternion qz = AxisTurn(d.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  // fmod keeps the sign, so -90 becomes 270; a tiny negative can round up to 360, which the next
  // line turns into 0.
  if (r < 0) r += 360.f;
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
  Quaternion q = glm::normalize(qIn);
  // Rotation matrix of R = Ry * Rx * Rz; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(q);
  // Element (row 1, col 2) of Ry*Rx*Rz is -sin(x).
  float sx = -m[2][1];
  // Rounding can push the value just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the whole turn into y.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Normalized(forward);
  // A forward too short to normalize gives no rotation.
  if (glm::length(f) < 1e-6f) return Identity();
  Vector3 r = glm::cross(up, f);
  // With up parallel to forward the cross product vanishes, so world x stands in for up.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(1, 0, 0), f);
  r = Normalized(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine::math
