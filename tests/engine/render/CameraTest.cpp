/*
 * Checks the camera's projection maths in a 1280x720 engine without a window, then which camera
 * counts as the main one and what a clone keeps. A screen point holds pixels from the lower left
 * corner in x and y, and the distance ahead of the camera in z. Many tests go from world to screen
 * and compare with values worked out by hand; the ray test goes from the screen out and back. A
 * new engine for each test lets the camera counts and lists be exact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/engine/ExpectNear.h"

using engine::Camera;
using engine::GameObject;
using engine::Vector3;
using enginetest::ExpectNear;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  engine::Engine engine_{{1280, 720}};

  // The default tag is the one Camera::main() looks for; a test passes another to keep a camera
  // out of that search.
  static Camera* MakeCamera(const char* name = "Camera", const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, DefaultsAreTheClassicOnes) {
  Camera* c = MakeCamera();
  EXPECT_EQ(c->fieldOfView(), 60);
  EXPECT_FLOAT_EQ(c->nearClipPlane(), 0.3f);
  EXPECT_EQ(c->farClipPlane(), 1000);
  EXPECT_EQ(c->depth(), 0);
  EXPECT_FLOAT_EQ(c->aspect(), 1280.f / 720.f);
}

// World points in front of an unrotated camera at the origin and where they must land: the
// world is left-handed, so +x is to the right of a camera looking down +z.
TEST_F(CameraTest, WorldToScreenPointFollowsTheLeftHandedConvention) {
  Camera* c = MakeCamera();
  // The default field of view of 60 degrees is vertical, so 30 lie above the axis. At distance 10
  // the top edge is at 10 * tan(30) = 5.77, and the right edge at 5.77 * 16 / 9 = 10.26.
  const float top = 10 * std::tan(30 * engine::math::kDeg2Rad);
  const float right = top * 1280.f / 720.f;
  struct Case {
    const char* name;
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {"centre", {0, 0, 10}, {640, 360, 10}},
      {"top edge", {0, top, 10}, {640, 720, 10}},
      {"right edge", {right, 0, 10}, {1280, 360, 10}},
      {"lower left corner", {-right, -top, 10}, {0, 0, 10}},
      {"half way right, further", {right, 0, 20}, {960, 360, 20}},
  };
  // In the last case the distance is doubled, which halves the offset from the centre: 640 + 640 /
  // 2 = 960.
  for (const Case& k : cases) ExpectNear(c->WorldToScreenPoint(k.world), k.screen, 0.05f, k.name);
}

TEST_F(CameraTest, ATurnedCameraSeesWhatIsAheadOfIt) {
  Camera* c = MakeCamera();
  c->transform()->SetPosition({1, 2, 3});
  c->transform()->SetEulerAngles({0, 90, 0});  // now looking down +x, its right is -z
  // The camera stands at (1, 2, 3), so this point is 10 units straight ahead and lands in the
  // middle of the screen.
  ExpectNear(c->WorldToScreenPoint({11, 2, 3}), {640, 360, 10}, 0.05f, "ahead");
  EXPECT_GT(c->WorldToScreenPoint({11, 2, 2}).x, 640) << "-z is to the right";
  EXPECT_LT(c->WorldToScreenPoint({11, 2, 4}).x, 640);
  EXPECT_LT(c->WorldToScreenPoint({-9, 2, 3}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, ScreenPointToRayAndBackAgree) {
  Camera* c = MakeCamera();
  c->transform()->SetPosition({0, 3, -8});
  c->transform()->SetEulerAngles({15, 10, 0});
  c->SetFieldOfView(50);
  // Two opposite corners, the centre and two points off the axes.
  const Vector3 points[] = {{0, 0, 0}, {640, 360, 0}, {1280, 720, 0}, {100, 650, 0}, {1200, 40, 0}};
  for (Vector3 s : points) {
    engine::Ray ray = c->ScreenPointToRay(s);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // Points at different distances along one ray must come back to the pixel it was cast from; 0
    // is the ray's origin.
    for (float d : {0.f, 5.f, 100.f}) {
      Vector3 back = c->WorldToScreenPoint(ray.GetPoint(d));
      EXPECT_NEAR(back.x, s.x, 0.05f) << s.x << "," << s.y << " at " << d;
      EXPECT_NEAR(back.y, s.y, 0.05f) << s.x << "," << s.y << " at " << d;
    }
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - c->transform()->position(), c->transform()->forward()),
                c->nearClipPlane(), 1e-4f);
    // ScreenToWorldPoint with a depth lies on the same ray.
    Vector3 at = c->ScreenToWorldPoint({s.x, s.y, 12});
    // The depth is measured along the camera's forward direction and not along the slanted ray, so
    // it comes back as z.
    EXPECT_NEAR(c->WorldToScreenPoint(at).z, 12, 1e-3f);
  }
}

TEST_F(CameraTest, ProjectionPutsTheClipPlanesAtTheDepthRangeEnds) {
  Camera* c = MakeCamera();
  c->SetNearClipPlane(0.5f);
  c->SetFarClipPlane(200);
  for (bool ortho : {false, true}) {
    c->SetOrthographic(ortho);
    engine::Matrix4 vp = c->viewProjectionMatrix();
    // The camera is at the origin looking down +z, so these points lie on its two clip planes.
    // After the division by w they must be at -1 and 1, OpenGL's depth range.
    engine::Vector4 nearClip = vp * engine::Vector4(0, 0, 0.5f, 1);
    engine::Vector4 farClip = vp * engine::Vector4(0, 0, 200, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f) << ortho;
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-3f) << ortho;
  }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
  Camera* c = MakeCamera();
  c->SetOrthographic(true);
  c->SetOrthographicSize(4);
  // With size 4 the view reaches from y = -4 to 4, and distance does not shrink it: the edges stay
  // at 720 and 0 for z = 7 and z = 70.
  ExpectNear(c->WorldToScreenPoint({0, 4, 7}), {640, 720, 7}, 0.05f, "top at any depth");
  ExpectNear(c->WorldToScreenPoint({0, -4, 70}), {640, 0, 70}, 0.05f, "bottom");
  engine::Ray ray = c->ScreenPointToRay({1280, 360, 0});
  ExpectNear(ray.direction, {0, 0, 1}, 1e-5f, "parallel rays");
  // Orthographic rays start side by side instead of from one point. The right edge is half the
  // view's width from the centre, 4 * 16 / 9 = 7.11.
  EXPECT_NEAR(ray.origin.x, 4 * 1280.f / 720.f, 1e-3f);
}

TEST_F(CameraTest, ViewportRectPlacesTheViewOnPartOfTheScreen) {
  Camera* c = MakeCamera();
  // Fractions of the screen as x, y, width and height from the lower left: x and width give 0.5 *
  // 1280 = 640, height 0.5 * 720 = 360.
  c->SetRect({0.5f, 0, 0.5f, 0.5f});
  Camera::PixelRect r = c->pixelRect();
  EXPECT_EQ(r.x, 640);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 360);
  // Screen points stay relative to the whole screen, so the centre is 640 + 640 / 2 = 960 and 360
  // / 2 = 180.
  ExpectNear(c->WorldToScreenPoint({0, 0, 10}), {960, 180, 10}, 0.05f, "centre of the rectangle");
  EXPECT_FLOAT_EQ(c->aspect(), 640.f / 360.f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera("Minimap", "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera("First");
  Camera* second = MakeCamera("Second");
  EXPECT_EQ(Camera::main(), first);
  // Disabling takes the camera off the list, and enabling puts it back at the end, so the order
  // depends on when each was last enabled.
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);  // enabled again: now after the second
  EXPECT_EQ(Camera::main(), second);
  // An inactive object takes its camera off the list just as disabling the camera does.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, first}));
  engine::Destroy(first->gameObject());
  // The step lets the destruction take effect before the cameras are counted; the untagged one is
  // left.
  engine_.Step();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, CloneKeepsTheSettings) {
  Camera* c = MakeCamera();
  // These values differ from the defaults (35 against 60, 300 against 1000, depth 2 against 0), so
  // a clone that started afresh would be noticed.
  c->SetFieldOfView(35);
  c->SetFarClipPlane(300);
  c->SetBackgroundColor(engine::Color::Red());
  c->SetClearFlags(engine::CameraClearFlags::Depth);
  c->SetDepth(2);
  c->SetRect({0.1f, 0.2f, 0.3f, 0.4f});
  auto* copy = engine::Instantiate(c);
  EXPECT_EQ(copy->fieldOfView(), 35);
  EXPECT_EQ(copy->farClipPlane(), 300);
  EXPECT_EQ(copy->backgroundColor(), engine::Color::Red());
  EXPECT_EQ(copy->clearFlags(), engine::CameraClearFlags::Depth);
  EXPECT_EQ(copy->depth(), 2);
  EXPECT_EQ(copy->rect(), c->rect());
  EXPECT_EQ(Camera::allCamerasCount(), 2);
}

}  // namespace
