// The renderer's picture of a scene built like a run (a bent, fogged track of lanes, rails and
// sleepers, sand and houses beside it, a train, coins, a lit and a textured runner with a
// blended shadow, a HUD over it) against a reference picture of the same scene. Whatever the
// renderer does to draw it cheaper (batching, ordering, work moved between its stages, what it
// leaves out) must leave what the player sees as it was.
//
// To make the reference again after a change that is meant to change the picture, run the test
// with LANERUNNER_WRITE_PICTURES=DIR: it writes its picture there instead of comparing.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "WindowFixture.h"
#include "engine/core/RectTransform.h"
#include "engine/image/PictureCodec.h"
#include "engine/image/PictureDiff.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#ifndef LANERUNNER_TEST_PICTURES
#error "LANERUNNER_TEST_PICTURES names the folder of the reference pictures"
#endif

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

constexpr int kWidth = 600, kHeight = 270;  // a phone's 2400x1080, a quarter as wide and high
constexpr Color kSky{0.55f, 0.78f, 0.95f, 1};

class Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    windowtest::RequireDisplay();
    if (IsSkipped() || HasFailure()) return;
    engine::EngineConfig config;
    engine_ = std::make_unique<engine::Engine>(config);
    engine::platform::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.resizable = false;
    window_ = std::make_unique<engine::platform::WindowApp>(*engine_, options);
  }
  void TearDown() override {
    window_.reset();
    engine_.reset();
  }

  std::shared_ptr<Material> Curved(const char* name, Color color, bool ground = false) {
    auto m = std::make_shared<Material>(name, "Curved");
    m->SetColor(kSky);  // the fog's colour
    m->SetColor("_Tint", color);
    m->SetFloat("_Dist", 55);
    m->SetVector("_QOffset", {4, -2, 0, 0});
    m->SetColorPerInstance(true);
    if (ground) m->SetRenderQueue(Material::kGeometryQueue + 1);
    return m;
  }

  static void Solid(const char* name, std::shared_ptr<engine::Mesh> mesh,
                    std::shared_ptr<Material> material, Vector3 position, Vector3 scale,
                    Vector3 euler = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetLocalEulerAngles(euler);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  }

  void BuildRun() {
    namespace prim = engine::primitives;
    const auto cube = prim::Cube(), sphere = prim::Sphere(12, 8), cylinder = prim::Cylinder(12);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60);
    camera->SetFarClipPlane(260);
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(kSky);
    cam->transform()->SetPosition({0, 7.5f, -5});
    cam->transform()->SetLocalEulerAngles({32, 0, 0});
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Directional);
    light->SetIntensity(0.9f);
    sun->transform()->SetLocalEulerAngles({50, -30, 0});
    engine::RenderSettings::SetAmbientLight({0.45f, 0.42f, 0.40f, 1});

    const float kLaneX[] = {-2.2f, 0, 2.2f};
    const Color kWalls[] = {{0.93f, 0.80f, 0.60f, 1},
                            {0.85f, 0.66f, 0.48f, 1},
                            {0.96f, 0.90f, 0.78f, 1},
                            {0.78f, 0.55f, 0.40f, 1}};
    auto bed = Curved("Bed", {0.55f, 0.52f, 0.48f, 1}, true);
    auto sand = Curved("Sand", {0.94f, 0.78f, 0.52f, 1}, true);
    auto laneA = Curved("LaneA", {0.50f, 0.36f, 0.26f, 1});
    auto laneB = Curved("LaneB", {0.45f, 0.32f, 0.24f, 1});
    auto rail = Curved("Rail", {0.62f, 0.60f, 0.58f, 1});
    auto sleeper = Curved("Sleeper", {0.42f, 0.30f, 0.20f, 1});
    auto dome = Curved("Dome", {0.20f, 0.55f, 0.60f, 1});
    auto window = Curved("Window", {0.20f, 0.28f, 0.35f, 1});
    auto train = Curved("Train", {0.75f, 0.15f, 0.12f, 1});
    constexpr float kLength = 30;
    for (int s = -1; s < 8; ++s) {
      const float z0 = kLength * static_cast<float>(s), mid = z0 + kLength / 2;
      Solid("Bed", cube, bed, {0, -0.5f, mid}, {7, 1, kLength});
      for (int lane = 0; lane < 3; ++lane) {
        Solid("Lane", cube, lane == 1 ? laneA : laneB, {kLaneX[lane], 0.015f, mid},
              {1.8f, 0.05f, kLength});
        for (float side : {-0.75f, 0.75f})
          Solid("Rail", cube, rail, {kLaneX[lane] + side, 0.06f, mid}, {0.12f, 0.1f, kLength});
      }
      for (float z = 1; z < kLength; z += 3)
        Solid("Sleeper", cube, sleeper, {0, 0.02f, z0 + z}, {6.2f, 0.06f, 0.5f});
      for (float side : {-1.f, 1.f}) {
        Solid("Sand", cube, sand, {side * 16, -0.5f, mid}, {25, 1, kLength});
        for (int h = 0; h < 2; ++h) {
          const int look = ((s + 1) * 2 + h + (side > 0 ? 1 : 0)) % 4;
          const float height = 5.f + static_cast<float>((s + 1 + h) % 3) * 2.5f;
          const float hz = z0 + 7 + 15 * static_cast<float>(h), x = side * (9 + 0.5f * (look % 2));
          Solid("House", cube, Curved(look % 2 ? "WallA" : "WallB", kWalls[look]),
                {x, height / 2, hz}, {4, height, 10});
          Solid("Window", cube, window, {x - side * 2, 3, hz + 2}, {0.1f, 1, 0.8f});
          if (look % 3 == 0) Solid("Dome", sphere, dome, {x, height, hz}, {3.2f, 2.4f, 8});
        }
      }
    }
    Solid("Train", cube, train, {kLaneX[0], 1.9f, 40}, {2, 3.8f, 14});
    Solid("TrainRoof", cylinder, train, {kLaneX[0], 3.8f, 40}, {2, 7, 1}, {90, 0, 0});
    // Something so far in the fog that only the fog shows of it.
    Solid("Minaret", cylinder, dome, {10, 8, 200}, {2, 16, 2});

    auto coin = std::make_shared<Material>("Coin", "Standard");
    coin->SetColor({1, 0.82f, 0.1f, 1});
    for (int i = 0; i < 6; ++i)
      Solid("Coin", cylinder, coin, {kLaneX[2], 1, 8 + 4.f * static_cast<float>(i)},
            {0.9f, 0.08f, 0.9f}, {90, 25.f * static_cast<float>(i), 0});

    // The runner: a lit body, a textured back and a shadow blended over the track.
    auto body = std::make_shared<Material>("Body", "Standard");
    body->SetColor({0.10f, 0.55f, 0.55f, 1});
    Solid("Body", cube, body, {0, 1.6f, 2}, {1, 1.6f, 0.6f});
    auto checker = std::make_shared<engine::Texture2D>("Checker", 4, 4);
    std::vector<uint8_t>& px = checker->MutablePixels();
    for (size_t i = 0; i < 16; ++i) {
      const bool dark = ((i % 4) + (i / 4)) % 2 == 1;
      px[i * 4] = dark ? 40 : 230;
      px[i * 4 + 1] = dark ? 60 : 200;
      px[i * 4 + 2] = dark ? 140 : 90;
      px[i * 4 + 3] = 255;
    }
    checker->SetFilterMode(engine::FilterMode::Point);
    auto pack = std::make_shared<Material>("Pack", "Standard");
    pack->SetTexture("_MainTex", checker);
    Solid("Pack", cube, pack, {0, 1.9f, 1.6f}, {0.8f, 0.8f, 0.3f});
    auto shadow = std::make_shared<Material>("Shadow", "Unlit/Transparent");
    shadow->SetColor({0, 0, 0, 0.45f});
    Solid("Shadow", prim::Quad(), shadow, {0.4f, 0.12f, 1}, {2.4f, 2.4f, 1}, {90, 0, 0});

    auto* canvas = GameObject::CreateUI("HUD")->AddComponent<engine::Canvas>();
    auto rect = [&](const char* name, float x, float y, float w, float h) {
      GameObject* go = GameObject::CreateUI(name, canvas->transform());
      auto* rt = static_cast<engine::RectTransform*>(go->transform());
      rt->SetAnchors({0, 0}, {0, 0});
      rt->SetPivot({0, 0});
      rt->SetAnchoredPosition({x, y});
      rt->SetSizeDelta({w, h});
      return go;
    };
    rect("Pause", 540, 200, 44, 44)
        ->AddComponent<engine::Image>()
        ->SetColor({0.1f, 0.1f, 0.1f, 0.8f});
    auto* score = rect("Score", 330, 220, 200, 40)->AddComponent<engine::Text>();
    score->SetText("000001080");
    score->SetFontSize(28);
    score->SetColor({1, 0.92f, 0.1f, 1});
    score->SetAlignment(engine::TextAnchor::MiddleRight);
  }

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::platform::WindowApp> window_;
};

std::shared_ptr<engine::Texture2D> ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::DecodePicture(bytes, path);
}

TEST_F(Picture, ARunLikeSceneLooksAsItsReference) {
  BuildRun();
  // The first frames make the glyphs and the meshes ready; the picture is the same after.
  window_->RunFrame();
  window_->RunFrame();
  std::shared_ptr<engine::Texture2D> frame = window_->Capture();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width(), kWidth);
  ASSERT_EQ(frame->height(), kHeight);
  const std::string name = "run-like-scene.png";

  if (const char* dir = std::getenv("LANERUNNER_WRITE_PICTURES"); dir && *dir) {
    std::string path = std::string(dir) + "/" + name, error;
    auto png = engine::EncodePng(*frame, &error);
    ASSERT_TRUE(png) << error;
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(out << *png) << path;
    GTEST_SKIP() << "wrote " << path << " instead of comparing";
  }

  std::shared_ptr<engine::Texture2D> reference = ReadPng(LANERUNNER_TEST_PICTURES "/" + name);
  ASSERT_TRUE(reference) << "no reference picture " << name;
  // A few pixels may round the other way where the work moves between the shader's stages
  // (light and fog worked out per vertex instead of per pixel on flat faces); more than a
  // thousandth of the screen, or any pixel far off, is a picture the player would see changed.
  const engine::PictureDifference d = engine::ComparePictures(*reference, *frame, 8);
  EXPECT_LE(d.percentBeyond(), 0.1) << d.beyond << " of " << d.pixels << " pixels";
  EXPECT_LE(d.mean, 0.5);
  if (HasFailure()) {
    std::shared_ptr<engine::Texture2D> map;
    engine::ComparePictures(*reference, *frame, 8, &map);
    const std::string out = ::testing::TempDir() + "/" + name;
    if (auto png = engine::EncodePng(*frame)) std::ofstream(out, std::ios::binary) << *png;
    if (auto png = engine::EncodePng(*map))
      std::ofstream(out + ".difference.png", std::ios::binary) << *png;
    ADD_FAILURE() << "the picture drawn is in " << out << ", where it differs in " << out
                  << ".difference.png";
  }
}

// The comparison itself: a picture against itself, one pixel changed a little and a lot, and
// pictures of different sizes.
TEST(PictureDifference, CountsWhatDiffersBeyondTheTolerance) {
  engine::Texture2D a("a", 10, 10), b("b", 10, 10), small("small", 5, 10);
  for (size_t i = 0; i < a.MutablePixels().size(); ++i)
    a.MutablePixels()[i] = b.MutablePixels()[i] = static_cast<uint8_t>(i % 200);
  engine::PictureDifference same = engine::ComparePictures(a, b, 8);
  EXPECT_EQ(same.differing, 0);
  EXPECT_EQ(same.largest, 0);
  b.MutablePixels()[4 * 7 + 1] += 5;    // within the tolerance
  b.MutablePixels()[4 * 30 + 2] += 50;  // beyond it
  b.MutablePixels()[4 * 40 + 3] += 90;  // alpha, no part of the picture
  std::shared_ptr<engine::Texture2D> map;
  engine::PictureDifference d = engine::ComparePictures(a, b, 8, &map);
  EXPECT_EQ(d.differing, 2);
  EXPECT_EQ(d.beyond, 1);
  EXPECT_EQ(d.largest, 50);
  EXPECT_DOUBLE_EQ(d.percentBeyond(), 1.0);
  EXPECT_NEAR(d.mean, 55.0 / 300, 1e-12);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->pixels()[4 * 30], 255);
  EXPECT_EQ(map->pixels()[4 * 7], 40);
  EXPECT_EQ(map->pixels()[4 * 40], 0);
  engine::PictureDifference other = engine::ComparePictures(a, small, 8);
  EXPECT_EQ(other.beyond, other.pixels);
}

}  // namespace
