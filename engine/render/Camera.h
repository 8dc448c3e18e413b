#pragma once
// Cameras, the components the renderer draws the scene through (field of view, clip planes,
// viewport, clear flags, depth order) and that turn points between the world and the screen. Read
// in the frame's render step; set on the main thread. A field of view is kept below 179 degrees
// and above 0, the far plane beyond the near one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"

namespace engine {

// What a camera does with the screen before it draws.
enum class CameraClearFlags {
  Skybox,      // drawn as the background colour: there is no sky renderer
  SolidColor,  // colour and depth
  Depth,       // depth only: draws over the cameras before it
  Nothing,
};

// Looks down its object's +z with +y up. The camera's own space is left-handed like the world
// (x right, y up, z ahead), and clip space is OpenGL's (depth -1 at the near plane, +1 at the
// far plane), so projectionMatrix() * worldToCameraMatrix() takes world points to clip space.
class Camera : public Behaviour {
 public:
  Camera() = default;
  Camera(const Camera&);

  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance);
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance);
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool value) { orthographic_ = value; }
  // Half the view's height in world units, when orthographic.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  // Cameras draw in ascending depth; later ones draw over earlier ones.
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // The part of the screen drawn to, as fractions of it (x, y from the lower left).
  struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewportRect&) const = default;
  };
  ViewportRect rect() const { return rect_; }
  void SetRect(ViewportRect r) { rect_ = r; }

  // The viewport in screen pixels, for the current screen size.
  struct PixelRect {
    float x = 0, y = 0, width = 1, height = 1;
  };
  PixelRect pixelRect() const;
  float aspect() const;

  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;
  Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Screen points are pixels from the lower left; z is the distance ahead of the camera.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // Viewport points are fractions of the camera's rectangle; z as for screen points.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  // From the near plane through the screen point (z is ignored).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // The first enabled camera whose object is tagged "MainCamera", in the order they were
  // enabled; null when there is none.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 ViewportToCamera(const Vector3& viewport) const;

  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  Color background_{49.f / 255, 77.f / 255, 121.f / 255, 5.f / 255};
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  float depth_ = 0;
  ViewportRect rect_;
};

}  // namespace engine
