/*
 * Turns a camera's settings and its object's transform into matrices, pixel rectangles, points and
 * rays. World points go through the view and projection matrices to viewport fractions, then to
 * screen pixels; the way back undoes the same steps with plain trigonometry instead of inverting a
 * matrix. Enabling a camera enters it in the render system's list, which the static lookups read.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Copies settings only; the copy enters the render system's list through its own OnEnable.
Camera::Camera(const Camera& o)
    : Behaviour(o),
      fieldOfView_(o.fieldOfView_),
      near_(o.near_),
      far_(o.far_),
      orthographic_(o.orthographic_),
      orthographicSize_(o.orthographicSize_),
      background_(o.background_),
      clearFlags_(o.clearFlags_),
      depth_(o.depth_),
      rect_(o.rect_) {}

// At 0 degrees the tangent in the projection would be zero and divided by; at 180 it grows without
// bound.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = math::Clamp(degrees, 1e-5f, 179.f); }
void Camera::SetNearClipPlane(float distance) { near_ = std::max(distance, 1e-5f); }
void Camera::SetFarClipPlane(float distance) { far_ = std::max(distance, near_ + 1e-4f); }

Camera::PixelRect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float x0 = math::Clamp01(rect_.x), y0 = math::Clamp01(rect_.y);
  // The far edge is clamped rather than the width, so a rectangle hanging off the screen is cut: x
  // 0.5 and width 1 on a 1280 pixel screen gives 640 pixels starting at 640. The minimum of one
  // pixel keeps aspect() from dividing by zero.
  float x1 = math::Clamp01(rect_.x + rect_.width), y1 = math::Clamp01(rect_.y + rect_.height);
  return {x0 * w, y0 * h, std::max(1.f, (x1 - x0) * w), std::max(1.f, (y1 - y0) * h)};
}

float Camera::aspect() const {
  PixelRect r = pixelRect();
  return r.width / r.height;
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Scale on the camera's object does not scale what it sees.
  Matrix4 cameraToWorld =
      glm::translate(Matrix4(1.f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic_) {
    float s = orthographicSize_;
    return glm::orthoLH_NO(-s * a, s * a, -s, s, near_, far_);
  }
  return glm::perspectiveLH_NO(fieldOfView_ * math::kDeg2Rad, a, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
  Vector4 clip = projectionMatrix() * view;
  // In perspective w is the distance ahead, so a point level with the camera would divide by zero.
  // Behind the camera w is negative and x and y come out mirrored; callers can tell by the
  // negative z.
  float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  PixelRect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// Inverse of the projection for a point at distance v.z, in camera space. With a 60 degree view,
// the top edge (y = 1) at distance 10 lies 0.577 * 10 = 5.77 up. An orthographic view has the same
// extent at every distance.
Vector3 Camera::ViewportToCamera(const Vector3& v) const {
  float a = aspect();
  Vector2 ndc{v.x * 2 - 1, v.y * 2 - 1};
  if (orthographic_) return {ndc.x * orthographicSize_ * a, ndc.y * orthographicSize_, v.z};
  float tanHalf = std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
  return {ndc.x * tanHalf * a * v.z, ndc.y * tanHalf * v.z, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * ViewportToCamera(viewport);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  PixelRect r = pixelRect();
  return ViewportToWorldPoint({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z});
}

// Two points at different depths give the direction, which works for both projections: perspective
// rays spread out, orthographic ones run parallel.
Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, near_});
  Vector3 further = ViewportToWorldPoint({viewport.x, viewport.y, near_ + 1});
  return {nearPoint, math::Normalized(further - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  PixelRect r = pixelRect();
  return ViewportPointToRay({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, 0});
}

Camera* Camera::main() {
  for (Camera* c : allCameras())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
  // Static because a reference is returned; it stands in when there is no engine or render system.
  static const std::vector<Camera*> none;
  Engine* e = Engine::current();
  RenderSystem* rs = e ? e->findModule<RenderSystem>() : nullptr;
  return rs ? rs->cameras() : none;
}

void Camera::OnEnable() { Engine::Get().module<RenderSystem>().AddCamera(this); }

void Camera::OnDisable() {
  // Looks the render system up without requiring it, so disabling a camera does nothing here when
  // there is none.
  if (auto* rs = Engine::Get().findModule<RenderSystem>()) rs->RemoveCamera(this);
}

}  // namespace engine
