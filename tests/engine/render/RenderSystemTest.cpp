/*
 * Checks what the render system hands to a renderer and when, without drawing anything. A
 * recording renderer is plugged in and writes down the cameras and mesh renderers it finds each
 * time it is asked for a frame. The other tests ask the render system directly which renderers,
 * cameras and main light it would use after objects are disabled, destroyed, cloned or given a
 * depth.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

using engine::Camera;
using engine::GameObject;
using engine::Light;
using engine::MeshRenderer;
using engine::RenderSystem;

namespace {

// Notes what the renderer would draw, at the moment it is asked to.
class Recorder : public engine::FrameRenderer {
 public:
  std::string_view name() const override { return "recorder"; }
  void RenderFrame(RenderSystem& scene) override {
    std::string frame;
    for (Camera* c : scene.camerasByDepth()) frame += "cam:" + c->gameObject()->name() + " ";
    for (MeshRenderer* r : scene.meshRenderers())
      frame += r->gameObject()->name() + "@" + std::to_string(r->transform()->position().x) + " ";
    frames.push_back(frame);
  }
  // Gives Capture() an image to return, so that a result other than null shows that the renderer
  // was read.
  std::shared_ptr<engine::Texture2D> ReadPixels() override {
    return engine::Texture2D::Solid("frame", engine::Color::Red(), 2);
  }
  std::vector<std::string> frames;
};

// Moves its object in late update, the last step before the frame is drawn.
class LateMover : public engine::Behaviour {
 public:
  void LateUpdate() override { transform()->SetPosition({transform()->position().x + 1, 0, 0}); }
};

class RenderSystemTest : public ::testing::Test {
 protected:
  engine::Engine engine_;
  // Refers into engine_, which must therefore be declared first.
  RenderSystem& rs_ = engine_.module<RenderSystem>();
};

TEST_F(RenderSystemTest, TheRendererDrawsOnceAFrameAfterLateUpdate) {
  Recorder recorder;
  // The system is given a pointer to a local that dies before the fixture's engine, so the test
  // has to take it out again with SetRenderer(nullptr).
  rs_.SetRenderer(&recorder);
  GameObject::Create("Cam")->AddComponent<Camera>();
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<MeshRenderer>();
  box->AddComponent<LateMover>();
  engine_.RunFrames(2);
  ASSERT_EQ(recorder.frames.size(), 2u);
  // The box starts at 0 and moves by 1 in late update. Seeing 1 in the first frame shows that
  // drawing comes after that move; a draw before it would record 0.
  EXPECT_EQ(recorder.frames[0], "cam:Cam Box@1.000000 ");
  EXPECT_EQ(recorder.frames[1], "cam:Cam Box@2.000000 ");
  EXPECT_FALSE(rs_.headless());
  ASSERT_NE(rs_.Capture(), nullptr);
  EXPECT_EQ(recorder.frames.size(), 3u) << "a capture draws the frame again";

  // Null stands for no renderer: the system falls back to a NullFrameRenderer, which counts
  // frames.
  rs_.SetRenderer(nullptr);
  EXPECT_TRUE(rs_.headless());
  EXPECT_EQ(rs_.Capture(), nullptr);
  engine_.Step();
  EXPECT_EQ(recorder.frames.size(), 3u);
  auto* null = dynamic_cast<engine::NullFrameRenderer*>(&rs_.renderer());
  ASSERT_NE(null, nullptr);
  // Only the Step() above is counted; the headless Capture() returned null without asking for a
  // frame.
  EXPECT_EQ(null->framesRendered(), 1);
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
  auto names = [&] {
    std::vector<std::string> out;
    for (MeshRenderer* r : rs_.meshRenderers()) out.push_back(r->gameObject()->name());
    // Sorted because the order of the renderers is not what is checked here.
    std::sort(out.begin(), out.end());
    return out;
  };
  GameObject* parent = GameObject::Create("Parent");
  MeshRenderer* a = GameObject::Create("A", parent->transform())->AddComponent<MeshRenderer>();
  MeshRenderer* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  GameObject::Create("C")->AddComponent<MeshRenderer>();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  // A is hidden through its parent and B by its own switch; both ways must take a renderer off the
  // list.
  parent->SetActive(false);
  b->SetEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
  parent->SetActive(true);
  b->SetEnabled(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  engine::Destroy(a->gameObject());
  engine::Instantiate(b->gameObject());
  // Lets the destruction take effect, so that A is gone and the clone of B is present when the
  // names are read.
  engine_.Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "B(Clone)", "C"}));
}

TEST_F(RenderSystemTest, CamerasDrawByDepthAndTheFirstDirectionalLightLights) {
  auto* far = GameObject::Create("Far")->AddComponent<Camera>();
  auto* hud = GameObject::Create("Hud")->AddComponent<Camera>();
  auto* main = GameObject::Create("Main")->AddComponent<Camera>();
  // Main keeps depth 0, so the order by depth (-1, 0, 5) differs from the order of creation.
  far->SetDepth(-1);
  hud->SetDepth(5);
  std::vector<Camera*> order = rs_.camerasByDepth();
  EXPECT_EQ(order, (std::vector<Camera*>{far, main, hud}));

  EXPECT_EQ(rs_.mainLight(), nullptr);
  auto* point = GameObject::Create("Lamp")->AddComponent<Light>();
  point->SetType(engine::LightType::Point);
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  auto* moon = GameObject::Create("Moon")->AddComponent<Light>();
  // Lamp was made first but is a point light, so it is passed over. Sun and Moon keep the default
  // type, and the earlier one wins.
  EXPECT_EQ(rs_.mainLight(), sun);
  sun->SetEnabled(false);
  EXPECT_EQ(rs_.mainLight(), moon);

  engine::RenderSettings::SetAmbientLight({0.1f, 0.2f, 0.3f, 1});
  EXPECT_EQ(rs_.ambientLight(), (engine::Color{0.1f, 0.2f, 0.3f, 1}));
}

}  // namespace
