#include <cmath>

#include "WindowFixture.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;
using windowtest::At;
using windowtest::Find;
using windowtest::Near;
using windowtest::Rgb;

class SceneRender : public windowtest::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera_->SetBackgroundColor(kSky);
  }

  engine::MeshRenderer* Add(const char* name, std::shared_ptr<engine::Mesh> mesh,
                            std::shared_ptr<Material> material, Vector3 position,
                            Vector3 scale = {1, 1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }

  static std::shared_ptr<Material> Colored(Color c, const char* shader = "Standard") {
    auto m = std::make_shared<Material>("m", shader);
    m->SetColor(c);
    return m;
  }

  Rgb Pixel(const engine::Texture2D& frame, Vector3 world) {
    Vector3 s = camera_->WorldToScreenPoint(world);
    return At(frame, static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static constexpr Color kSky{0.2f, 0.4f, 0.8f, 1};
  engine::Camera* camera_ = nullptr;
};

// A red cube on a grey floor, a sun from above and behind the camera, and the camera looking
// down at them: each thing shows where the camera's own projection says it is.
TEST_F(SceneRender, LitCubeOnAFloorShowsWhereTheCameraProjectsIt) {
  camera_->transform()->SetPosition({0, 3, -6});
  camera_->transform()->SetEulerAngles({25, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  // Travelling down and towards +x: the floor and the cube's top catch it, the cube's front
  // (-z) is edge-on to it and has only the ambient light.
  sun->transform()->SetEulerAngles({60, 90, 0});
  auto* light = sun->AddComponent<engine::Light>();
  light->SetIntensity(0.5f);
  engine::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
  Add("Floor", engine::primitives::Plane(), Colored(Color::White()), {0, 0, 0});
  Add("Cube", engine::primitives::Cube(), Colored(Color::Red()), {0, 0.5f, 0});

  std::shared_ptr<engine::Texture2D> frame = Frame();
  // The sky: the top of the view looks over the floor's far edge.
  EXPECT_TRUE(Near(At(*frame, 640, 715), {51, 102, 204}, 2));
  // ambient + intensity x cos 30 (the sun's angle to the vertical)
  int lit = static_cast<int>(255 * (0.2f + 0.5f * std::sin(60 * engine::math::kDeg2Rad)) + 0.5f);
  EXPECT_TRUE(Near(Pixel(*frame, {3, 0, 2}), {lit, lit, lit}, 3));
  EXPECT_TRUE(Near(Pixel(*frame, {0.1f, 1, 0.1f}), {lit, 0, 0}, 3));
  EXPECT_TRUE(Near(Pixel(*frame, {0.1f, 0.5f, -0.5f}), {51, 0, 0}, 3));
  // The whole cube is in the middle of the view.
  windowtest::Ink red = Find(*frame, [](Rgb p) { return p.r > 40 && p.g < 10 && p.b < 10; });
  Vector3 c = camera_->WorldToScreenPoint({0, 0.5f, 0});
  EXPECT_NEAR(red.centerX(), c.x, 3);
  EXPECT_NEAR(red.centerY(), c.y, 25);
  EXPECT_GT(red.count, 5000);
}

TEST_F(SceneRender, ShadersTakeColourTextureAndVertexColours) {
  camera_->transform()->SetPosition({0, 0, -3});
  auto texture = std::make_shared<engine::Texture2D>("halves", 2, 1);
  texture->SetPixel(0, 0, Color::White());
  texture->SetPixel(1, 0, {0, 1, 0, 1});
  texture->SetFilterMode(engine::FilterMode::Point);
  auto unlit = Colored({1, 0.5f, 1, 1}, "Unlit/Texture");
  unlit->SetMainTexture(texture);
  Add("Textured", engine::primitives::Quad(), unlit, {-1, 0, 0});
  auto quad = engine::primitives::Quad();
  quad->colors.assign(quad->vertices.size(), {0, 0, 1, 1});
  Add("Painted", quad, Colored(Color::White(), "Unlit"), {1, 0, 0});

  std::shared_ptr<engine::Texture2D> frame = Frame();
  // The quad's left half shows the white texel, its right half the green one, both tinted.
  EXPECT_TRUE(Near(Pixel(*frame, {-1.25f, 0, 0}), {255, 128, 255}, 2));
  EXPECT_TRUE(Near(Pixel(*frame, {-0.75f, 0, 0}), {0, 128, 0}, 2));
  EXPECT_TRUE(Near(Pixel(*frame, {1, 0, 0}), {0, 0, 255}, 2));
  // Unlit colours ignore that there is no light at all.
  EXPECT_EQ(engine_->module<engine::RenderSystem>().mainLight(), nullptr);
}

TEST_F(SceneRender, BlendedMaterialsShowWhatIsBehindThem) {
  camera_->transform()->SetPosition({0, 0, -3});
  Add("Back", engine::primitives::Quad(), Colored(Color::Red(), "Unlit"), {0, 0, 1}, {3, 3, 1});
  Add("Glass", engine::primitives::Quad(), Colored({0, 0, 1, 0.5f}, "Unlit/Transparent"),
      {0, 0, 0});
  std::shared_ptr<engine::Texture2D> frame = Frame();
  EXPECT_TRUE(Near(Pixel(*frame, {0, 0, 0}), {128, 0, 128}, 2));
}

TEST_F(SceneRender, CamerasDrawByDepthIntoTheirRectangles) {
  camera_->SetBackgroundColor(Color::Red());
  auto* inset = GameObject::Create("Inset")->AddComponent<engine::Camera>();
  inset->SetDepth(1);
  inset->SetRect({0.75f, 0.75f, 0.25f, 0.25f});
  inset->SetClearFlags(engine::CameraClearFlags::SolidColor);
  inset->SetBackgroundColor({0, 1, 0, 1});
  std::shared_ptr<engine::Texture2D> frame = Frame();
  EXPECT_TRUE(Near(At(*frame, 10, 10), {255, 0, 0}, 1));
  EXPECT_TRUE(Near(At(*frame, 1270, 710), {0, 255, 0}, 1));
  EXPECT_TRUE(Near(At(*frame, 955, 535), {255, 0, 0}, 1));
  EXPECT_TRUE(Near(At(*frame, 965, 545), {0, 255, 0}, 1));
}

// The track's shader bends what lies ahead by its squared depth: a marker far ahead moves by
// the offset, one near the camera hardly at all, and fog swallows what is far enough.
TEST_F(SceneRender, CurvedWorldBendsAndFogsWhatLiesAhead) {
  auto curved = std::make_shared<Material>("Track", "Curved");
  curved->SetFloat("_Dist", 60);
  curved->SetColor(kSky);  // fog colour
  curved->SetVector("_QOffset", {0, 0, 0, 0});
  camera_->SetBackgroundColor(Color::Black());
  auto far = Add("Far", engine::primitives::Cube(), curved, {0, 0, 60}, {2, 2, 2});
  auto near = Add("Near", engine::primitives::Cube(), curved, {2, -1.5f, 6}, {0.5f, 0.5f, 0.5f});
  auto tint = engine::primitives::Cube();
  tint->colors.assign(tint->vertices.size(), Color::Red());
  far->GetComponent<engine::MeshFilter>()->SetSharedMesh(tint);
  near->GetComponent<engine::MeshFilter>()->SetSharedMesh(tint);
  engine::RenderSettings::SetAmbientLight(Color::White());

  auto red = [](Rgb p) { return p.r > 60 && p.g < p.r / 2; };
  std::shared_ptr<engine::Texture2D> straight = Frame();
  Vector3 nearScreen = camera_->WorldToScreenPoint({2, -1.5f, 6});
  auto nearBox = [&](const engine::Texture2D& f) {
    return Find(f, red, static_cast<int>(nearScreen.x) - 150, static_cast<int>(nearScreen.y) - 150,
                static_cast<int>(nearScreen.x) + 150, static_cast<int>(nearScreen.y) + 150);
  };
  windowtest::Ink near0 = nearBox(*straight);
  windowtest::Ink far0 = Find(*straight, red, 540, 260, 740, 460);
  ASSERT_GT(far0.count, 100);
  ASSERT_GT(near0.count, 100);
  EXPECT_NEAR(far0.centerX(), 640, 2);
  EXPECT_NEAR(far0.centerY(), 360, 2);
  // Fog at half of 2 * _Dist: a quarter of the way to the fog colour.
  Rgb farColour = At(*straight, 640, 360);
  EXPECT_TRUE(Near(farColour, {static_cast<int>(255 * 0.75f + 0.2f * 255 * 0.25f), 26, 51}, 4));

  const float pixelsPerUnitAt60 = 360 / (60 * std::tan(30 * engine::math::kDeg2Rad));
  struct Case {
    engine::Vector4 offset;
    float dx, dy;  // expected movement of the far marker, pixels
  } cases[] = {{{0, -3, 0, 0}, 0, -3 * pixelsPerUnitAt60},
               {{4, 0, 0, 0}, 4 * pixelsPerUnitAt60, 0}};
  for (const Case& k : cases) {
    curved->SetVector("_QOffset", k.offset);
    std::shared_ptr<engine::Texture2D> bent = Frame();
    EXPECT_NE(bent->pixels(), straight->pixels());
    windowtest::Ink far1 = Find(*bent, red, 440, 60, 790, 660);  // clear of the near marker
    windowtest::Ink near1 = nearBox(*bent);
    EXPECT_NEAR(far1.centerX() - far0.centerX(), k.dx, 3) << k.offset.x << "," << k.offset.y;
    EXPECT_NEAR(far1.centerY() - far0.centerY(), k.dy, 3) << k.offset.x << "," << k.offset.y;
    // At a tenth of the depth the bend is a hundredth, a tenth as many pixels.
    EXPECT_NEAR(near1.centerX() - near0.centerX(), k.dx / 10, 1.5);
    EXPECT_NEAR(near1.centerY() - near0.centerY(), k.dy / 10, 1.5);
  }

  curved->SetVector("_QOffset", {0, 0, 0, 0});
  far->transform()->SetPosition({0, 0, 125});
  std::shared_ptr<engine::Texture2D> fogged = Frame();
  EXPECT_TRUE(Near(At(*fogged, 640, 360), {51, 102, 204}, 2)) << "past 2 * _Dist only fog is left";
}

// Past the fog's end the track's shader paints the fog colour alone: where that is the
// background's, a thing wholly that deep is left out, unless something not fogged lies behind
// it, which it must go on hiding.
TEST_F(SceneRender, WhatLiesWhollyInTheFogIsLeftOutUnlessItHidesSomething) {
  auto curved = std::make_shared<Material>("Track", "Curved");
  curved->SetFloat("_Dist", 60);
  curved->SetColor(kSky);
  curved->SetVector("_QOffset", {0, 0, 0, 0});
  auto cube = engine::primitives::Cube();
  Add("Deep", cube, curved, {0, 0, 130}, {10, 10, 10});  // nearest point 125, past 2 * 60
  Add("Near", cube, curved, {0, 0, 20});
  const Rgb sky{51, 102, 204};
  const int beside = 640 + 20;  // inside the deep cube's picture, outside the near one's

  std::shared_ptr<engine::Texture2D> frame = Frame();
  EXPECT_EQ(window_->renderer().stats().fogged, 1);
  EXPECT_EQ(window_->renderer().stats().instances, 1);
  EXPECT_TRUE(Near(At(*frame, beside, 360), sky, 1));
  EXPECT_FALSE(Near(At(*frame, 640, 360), sky, 8)) << "the near cube shows";

  Add("Wall", engine::primitives::Quad(), Colored(Color::Red()), {0, 0, 200}, {400, 400, 1});
  frame = Frame();
  EXPECT_EQ(window_->renderer().stats().fogged, 0);
  EXPECT_TRUE(Near(At(*frame, beside, 360), sky, 1)) << "the fogged cube hides the wall";
  Rgb wall = At(*frame, 100, 100);
  EXPECT_TRUE(wall.r > 20 && wall.g == 0 && wall.b == 0);
}

TEST_F(SceneRender, ManyObjectsOfOneMaterialAndMeshDrawTogether) {
  camera_->transform()->SetPosition({0, 20, -30});
  camera_->transform()->SetEulerAngles({30, 0, 0});
  auto cube = engine::primitives::Cube();
  auto a = Colored(Color::Red()), b = Colored(Color::White());
  for (int i = 0; i < 300; ++i)
    Add("Block", cube, i % 2 ? a : b,
        {static_cast<float>(i % 20) * 2 - 20, 0, static_cast<float>(i / 20) * 2});
  Add("Behind", cube, a, {0, 0, -60});  // behind the camera
  Frame();
  const auto& stats = window_->renderer().stats();
  EXPECT_EQ(stats.instances, 300);
  EXPECT_EQ(stats.culled, 1);
  EXPECT_EQ(stats.drawCalls, 2);
  uint64_t uploads = window_->renderer().resources().meshUploads();
  EXPECT_EQ(uploads, 1u);
  Frame();
  EXPECT_EQ(window_->renderer().resources().meshUploads(), uploads) << "nothing changed";
  cube->vertices[0].x -= 0.1f;
  ++cube->version;
  Frame();
  EXPECT_EQ(window_->renderer().resources().meshUploads(), uploads + 1);
}

// The fragment counter sees what each pixel takes: a wall that fills the view and a card in
// front of it are one layer where the card hides the wall (nearer, so drawn first), two before
// the depth test; a see-through pane adds a layer where it lies, and so does the UI.
TEST_F(SceneRender, FragmentCountsFollowWhatEachPixelTakes) {
  auto quad = engine::primitives::Quad();
  auto grey = Colored(Color::Grey(), "Unlit");
  Add("Wall", quad, grey, {0, 0, 10}, {40, 40, 1});
  Add("Card", quad, grey, {0, 0, 5}, {2, 2, 1});
  const double pixels = engine::Screen::width() * static_cast<double>(engine::Screen::height());
  auto share = [&](Vector3 low, Vector3 high) {  // of a rectangle facing the camera
    Vector3 a = camera_->WorldToScreenPoint(low), b = camera_->WorldToScreenPoint(high);
    return std::abs((b.x - a.x) * (b.y - a.y)) / pixels;
  };
  auto& renderer = window_->renderer();
  auto& scene = engine_->module<engine::RenderSystem>();

  Frame();
  const auto stats = renderer.stats();
  auto counts = renderer.CountFragments(scene);
  EXPECT_NEAR(counts.scene, 1.0, 1e-6);
  EXPECT_NEAR(counts.rasterized, 1.0 + share({-1, -1, 5}, {1, 1, 5}), 0.002);
  EXPECT_EQ(counts.ui, 0);
  EXPECT_EQ(counts.most, 1);
  EXPECT_EQ(renderer.stats().drawCalls, stats.drawCalls) << "the last frame's figures stay";

  Add("Pane", quad, Colored({0, 0, 1, 0.5f}, "Unlit/Transparent"), {0.5f, 0, 4});
  auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
  GameObject* badge = GameObject::CreateUI("Badge", canvas->transform());
  auto* rt = static_cast<engine::RectTransform*>(badge->transform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({128, 72});
  badge->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.5f});
  std::shared_ptr<engine::Texture2D> frame = Frame();
  counts = renderer.CountFragments(scene);
  EXPECT_NEAR(counts.scene, 1.0 + share({0, -0.5f, 4}, {1, 0.5f, 4}), 0.002);
  EXPECT_NEAR(counts.ui, 128 * 72 / pixels, 1e-6);
  EXPECT_DOUBLE_EQ(counts.shaded, counts.scene + counts.ui);
  EXPECT_EQ(counts.most, 2);
  // What was counted is no picture: the next frame is the same as the one before.
  EXPECT_EQ(Frame()->pixels(), frame->pixels());
}

// Materials that give their colour per instance and are alike but for it share one draw, each
// thing still in its own colour; one that does not keeps its draws, and so does one of another
// shader.
TEST_F(SceneRender, MaterialsAlikeButForColourShareDrawsWhenTheyAllowIt) {
  camera_->transform()->SetPosition({0, 0, -3});
  auto tinted = [](Color c, bool perInstance, const char* shader = "Unlit") {
    auto m = Colored(c, shader);
    m->SetColorPerInstance(perInstance);
    return m;
  };
  auto quad = engine::primitives::Quad();
  Add("Red", quad, tinted(Color::Red(), true), {-1.5f, 0.5f, 0});
  Add("Green", quad, tinted({0, 1, 0, 1}, true), {0, 0.5f, 0});
  Add("Blue", quad, tinted({0, 0, 1, 1}, false), {1.5f, 0.5f, 0});
  std::shared_ptr<engine::Texture2D> frame = Frame();
  EXPECT_EQ(window_->renderer().stats().drawCalls, 2);
  EXPECT_TRUE(Near(Pixel(*frame, {-1.5f, 0.5f, 0}), {255, 0, 0}, 1));
  EXPECT_TRUE(Near(Pixel(*frame, {0, 0.5f, 0}), {0, 255, 0}, 1));
  EXPECT_TRUE(Near(Pixel(*frame, {1.5f, 0.5f, 0}), {0, 0, 255}, 1));

  engine::RenderSettings::SetAmbientLight(Color::White());
  Add("Lit", quad, tinted({1, 1, 0, 1}, true, "Standard"), {0, -0.75f, 0});
  frame = Frame();
  EXPECT_EQ(window_->renderer().stats().drawCalls, 3);
  EXPECT_TRUE(Near(Pixel(*frame, {0, -0.75f, 0}), {255, 255, 0}, 1));
}

// A later queue draws later whatever the depth: a card in front of a wall in a later queue
// than the wall is drawn over it (the wall's pixels behind it shaded too), and still shows.
TEST_F(SceneRender, RenderQueuesOrderTheDrawsBeforeTheDepth) {
  auto quad = engine::primitives::Quad();
  auto wall = Colored(Color::Grey(), "Unlit"), card = Colored(Color::Red(), "Unlit");
  Add("Wall", quad, wall, {0, 0, 10}, {40, 40, 1});
  Add("Card", quad, card, {0, 0, 5}, {2, 2, 1});
  Vector3 low = camera_->WorldToScreenPoint({-1, -1, 5}),
          high = camera_->WorldToScreenPoint({1, 1, 5});
  const double cardShare =
      (high.x - low.x) * (high.y - low.y) /
      (engine::Screen::width() * static_cast<double>(engine::Screen::height()));
  auto& renderer = window_->renderer();
  auto& scene = engine_->module<engine::RenderSystem>();
  struct Case {
    int wallQueue, cardQueue;
    double shaded;
  } cases[] = {{2000, 2000, 1.0}, {2000, 2001, 1.0 + cardShare}, {2001, 2000, 1.0}};
  for (const Case& c : cases) {
    wall->SetRenderQueue(c.wallQueue);
    card->SetRenderQueue(c.cardQueue);
    std::shared_ptr<engine::Texture2D> frame = Frame();
    EXPECT_TRUE(Near(At(*frame, 640, 360), {255, 0, 0}, 1)) << c.wallQueue << "/" << c.cardQueue;
    EXPECT_NEAR(renderer.CountFragments(scene).scene, c.shaded, 0.002)
        << c.wallQueue << "/" << c.cardQueue;
  }
}

}  // namespace
