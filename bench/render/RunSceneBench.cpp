// Frames of a run-like scene through the window and the GPU renderer (1280x720 unless --size
// says otherwise): lanes of
// curved track, obstacles, buildings, spinning coins, a character of 15 parts and the HUD.
// Reports the median and 99th percentile frame time and heap allocations per frame, for
// frames where nothing of the HUD changes and for frames where the score text does.
//
// Without a display it runs itself inside a virtual one. Mesa's software renderer takes as
// many threads as the cores it may use: run it as "taskset -c 0,1 render_bench" for 2 cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/render/WindowFrames.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/platform/GLRenderer.h"
#include "engine/platform/WindowApp.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// The world runs towards the camera and starts again, as the track does.
class Scroller : public Behaviour {
 public:
  void Update() override {
    // Adding 40 rather than setting 0 keeps the overshoot: -40.2 becomes -0.2. Forty units are ten
    // segments of 4, so lane colours and building heights, which repeat every two segments, line
    // up across the jump.
    Vector3 p = transform()->position();
    p.z -= 12 * Time::deltaTime();
    if (p.z < -40) p.z += 40;
    transform()->SetPosition(p);
  }
};

class Spinner : public Behaviour {
 public:
  // Half a turn a second, scaled by the frame's time so that the speed does not hang on the frame
  // rate.
  void Update() override { transform()->Rotate({0, 180 * Time::deltaTime(), 0}); }
};

// Swings a limb of the runner.
class Swing : public Behaviour {
 public:
  // Offset in radians, so that parts sharing one clock swing out of step.
  float phase = 0;
  void Update() override {
    // Computed from the total time, not added up frame by frame, so no error builds up. The angle
    // stays within 35 degrees either way, and 8 radians a second make a full swing about every
    // 0.79 s.
    float a = 35 * std::sin(static_cast<float>(Time::time()) * 8 + phase);
    transform()->SetLocalEulerAngles({a, 0, 0});
  }
};

// The colour c goes into a checker texture made anew by each call; the material's own colour is
// the same for all and equals the camera's background in BuildScene.
std::shared_ptr<Material> Curved(Color c) {
  auto m = std::make_shared<Material>("Track", "Curved");
  m->SetFloat("_Dist", 60);
  m->SetVector("_QOffset", {0, -2.5f, 0, 0});
  m->SetColor({0.55f, 0.75f, 0.95f, 1});
  auto t = std::make_shared<Texture2D>("checker", 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? c : Color{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1});
  m->SetMainTexture(t);
  return m;
}

std::shared_ptr<Material> Lit(Color c) {
  auto m = std::make_shared<Material>("Lit", "Standard");
  m->SetColor(c);
  return m;
}

// Position and scale are relative to the parent, so whatever hangs under the world scrolls with
// it. The renderer is returned so that the caller can reach the new object and turn it or add a
// behaviour.
MeshRenderer* Add(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, Vector3 position, Vector3 scale) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(position);
  go->transform()->SetLocalScale(scale);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(std::move(material));
  return r;
}

// Anchors and pivot all sit at the lower left, so the position is the text box's lower left corner
// in canvas units. A box at x = 840 is 420 wide and ends at 1260, 20 short of the reference width.
Text* HudText(Transform* canvas, const char* s, Vector2 position, int size, TextAnchor anchor) {
  GameObject* go = GameObject::CreateUI("Text", canvas);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta({420, 70});
  auto* t = go->AddComponent<Text>();
  t->SetText(s);
  t->SetFontSize(size);
  t->SetAlignment(anchor);
  t->SetColor(Color::White());
  auto* outline = go->AddComponent<Outline>();
  outline->SetEffectColor({0, 0, 0, 0.8f});
  return t;
}

// Placed from the lower left corner like HudText; no sprite is set, only a colour.
Image* HudImage(Transform* canvas, RectTransform::Rect r, Color c) {
  GameObject* go = GameObject::CreateUI("Image", canvas);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({r.x, r.y});
  rt->SetSizeDelta({r.width, r.height});
  auto* image = go->AddComponent<Image>();
  image->SetColor(c);
  return image;
}

// Needs a live Engine. Returns the number of mesh objects, 90 lanes + 60 buildings + 40 blocks +
// 100 coins + 15 body parts = 305; camera, sun and HUD are not counted.
int BuildScene() {
  auto cube = primitives::Cube();
  auto cylinder = primitives::Cylinder(20);
  auto sphere = primitives::Sphere(16, 12);
  int objects = 0;

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 4.5f, -7});
  cam->transform()->SetEulerAngles({16, 0, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->SetFarClipPlane(250);
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.55f, 0.75f, 0.95f, 1});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, 30, 0});
  sun->AddComponent<Light>();

  // One Scroller on this parent moves track, buildings, blocks and coins together. The runner is
  // not under it and stays at the origin.
  GameObject* world = GameObject::Create("World");
  world->AddComponent<Scroller>();
  Transform* w = world->transform();
  std::shared_ptr<Material> lanes[2] = {Curved({0.45f, 0.45f, 0.5f, 1}),
                                        Curved({0.5f, 0.5f, 0.55f, 1})};
  std::shared_ptr<Material> houses[3] = {
      Curved({0.9f, 0.6f, 0.4f, 1}), Curved({0.6f, 0.8f, 0.6f, 1}), Curved({0.7f, 0.7f, 0.9f, 1})};
  auto block = Curved({0.85f, 0.2f, 0.2f, 1});
  auto coin = Lit({1, 0.85f, 0.1f, 1});
  // The last segment's centre lies at z = 116 and still at about 76 just before the world jumps
  // back, so the track does not run out ahead of the camera.
  for (int seg = 0; seg < 30; ++seg) {
    float z = static_cast<float>(seg) * 4;
    for (int lane = 0; lane < 3; ++lane, ++objects)
      Add("Lane", w, cube, lanes[(seg + lane) % 2], {static_cast<float>(lane - 1) * 2, -0.1f, z},
          {1.9f, 0.2f, 4});
    for (int side = -1; side <= 1; side += 2, ++objects) {
      // The 11 keeps the sum positive for the left side of segment 0: 0 - 3 + 11 = 8, a height of
      // 14. Even segments get 14 and 6, odd ones 7 and 13.
      float h = 6 + static_cast<float>((seg * 7 + side * 3 + 11) % 14);
      // Adding 3 keeps the index from going negative: segment 0 on the left gives 2, not -1.
      Add("Building", w, cube, houses[(seg + side + 3) % 3],
          {static_cast<float>(side) * 8, h / 2, z}, {5, h, 3.6f});
    }
  }
  // Blocks take the left, middle and right lane in turn, from z = 10 to 115.3.
  for (int i = 0; i < 40; ++i, ++objects)
    Add("Block", w, cube, block,
        {static_cast<float>(i % 3 - 1) * 2, 0.6f, 10 + static_cast<float>(i) * 2.7f},
        {1.6f, 1.2f, 1});
  // Ten coins in a row share a lane before the next ten move over: coins 0 to 9 are at x = -2, 10
  // to 19 at 0.
  for (int i = 0; i < 100; ++i, ++objects) {
    auto* r = Add("Coin", w, cylinder, coin,
                  {static_cast<float>((i / 10) % 3 - 1) * 2, 1, 6 + static_cast<float>(i) * 1.1f},
                  {0.6f, 0.05f, 0.6f});
    // Stands the flat cylinder on its edge; the Spinner turns it on from this pose.
    r->transform()->SetLocalEulerAngles({90, 0, 0});
    r->gameObject()->AddComponent<Spinner>();
  }
  GameObject* runner = GameObject::Create("Runner");
  runner->transform()->SetPosition({0, 0, 0});
  auto skin = Lit({1, 0.8f, 0.65f, 1}), shirt = Lit({0.2f, 0.4f, 0.9f, 1}),
       trousers = Lit({0.2f, 0.2f, 0.25f, 1});
  // All parts hang directly under the runner, so a swinging part turns about its own origin and
  // does not carry the part below it along.
  struct Part {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Vector3 position, scale;
    bool swings;
  } parts[] = {
      {sphere, skin, {0, 1.75f, 0}, {0.45f, 0.45f, 0.45f}, false},
      {cube, shirt, {0, 1.25f, 0}, {0.55f, 0.6f, 0.3f}, false},
      {cube, shirt, {0, 0.95f, 0}, {0.5f, 0.2f, 0.28f}, false},
      {cube, shirt, {-0.38f, 1.3f, 0}, {0.16f, 0.3f, 0.16f}, true},
      {cube, skin, {-0.38f, 1.0f, 0}, {0.14f, 0.3f, 0.14f}, true},
      {sphere, skin, {-0.38f, 0.8f, 0}, {0.14f, 0.14f, 0.14f}, true},
      {cube, shirt, {0.38f, 1.3f, 0}, {0.16f, 0.3f, 0.16f}, true},
      {cube, skin, {0.38f, 1.0f, 0}, {0.14f, 0.3f, 0.14f}, true},
      {sphere, skin, {0.38f, 0.8f, 0}, {0.14f, 0.14f, 0.14f}, true},
      {cube, trousers, {-0.14f, 0.65f, 0}, {0.2f, 0.35f, 0.2f}, true},
      {cube, trousers, {-0.14f, 0.3f, 0}, {0.18f, 0.35f, 0.18f}, true},
      {cube, trousers, {-0.14f, 0.06f, 0.06f}, {0.2f, 0.1f, 0.3f}, true},
      {cube, trousers, {0.14f, 0.65f, 0}, {0.2f, 0.35f, 0.2f}, true},
      {cube, trousers, {0.14f, 0.3f, 0}, {0.18f, 0.35f, 0.18f}, true},
      {cube, trousers, {0.14f, 0.06f, 0.06f}, {0.2f, 0.1f, 0.3f}, true},
  };
  float phase = 0;
  for (const Part& p : parts) {
    auto* r = Add("Part", runner->transform(), p.mesh, p.material, p.position, p.scale);
    // The phase grows before it is handed over: the first swinging part gets 1.7, the twelfth
    // 20.4.
    if (p.swings) r->gameObject()->AddComponent<Swing>()->phase = (phase += 1.7f);
    ++objects;
  }

  GameObject* hud = GameObject::CreateUI("HUD");
  hud->AddComponent<Canvas>();
  auto* scaler = hud->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // The HUD's coordinates are in units of this resolution, and the scaler fits them to whatever
  // --size gives.
  scaler->SetReferenceResolution({1280, 720});
  // Has to stay the first text of the HUD, since RunScene takes the first it finds as the score.
  HudText(hud->transform(), "金币: 37", {20, 630}, 40, TextAnchor::MiddleLeft);
  HudText(hud->transform(), "1234 米", {840, 630}, 40, TextAnchor::MiddleRight);
  HudText(hud->transform(), "最高纪录 98765", {430, 640}, 28, TextAnchor::MiddleCenter);
  HudText(hud->transform(), "左右滑动换道，向上滑动跳跃", {430, 20}, 26, TextAnchor::MiddleCenter);
  HudImage(hud->transform(), {1190, 640, 64, 64}, {1, 1, 1, 0.8f});
  Image* bar = HudImage(hud->transform(), {440, 600, 400, 16}, {0.2f, 0.9f, 0.3f, 1});
  bar->SetType(Image::Type::Filled);
  bar->SetFillMethod(Image::FillMethod::Horizontal);
  // Shows 240 of the bar's 400 units.
  bar->SetFillAmount(0.6f);
  return objects;
}

// changeEvery: frames between changes of the score text (0: never).
void RunScene(benchmark::State& state, int changeEvery) {
  // Declared before the window, which is built on it, so the window is destroyed first.
  Engine engine;
  std::unique_ptr<platform::WindowApp> window;
  try {
    window = std::make_unique<platform::WindowApp>(engine, bench::WindowSize());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // Both limits have to go: either one left in place would put waiting into the frame time.
  Time::SetVSyncCount(0);
  Time::SetTargetFrameRate(-1);  // as fast as it goes: the frame time is the work
  int objects = BuildScene();
  Text* score = nullptr;
  for (Text* t : GameObject::Find("HUD")->GetComponentsInChildren<Text>()) {
    score = t;
    break;
  }
  // Built ahead, from 37 to 100, so that putting the strings together does not count among the
  // allocations per frame.
  std::vector<std::string> scores;
  for (int i = 0; i < 64; ++i) scores.push_back("金币: " + std::to_string(37 + i));
  window->Run(120);  // uploads, glyphs, shader compiles, first layouts
  bench::MeasureWindowFrames(
      state, *window,
      [&](int64_t frame) {
        // The test for 0 comes first, as a remainder by 0 is undefined. With 10, frame 0 sets the
        // text it already has, frame 10 sets 38, and frame 640 starts over at 37; the numbering
        // runs on into the frames whose fragments are counted.
        if (changeEvery > 0 && frame % changeEvery == 0)
          score->SetText(scores[static_cast<size_t>(frame / changeEvery) % scores.size()]);
      },
      [] {});
  state.counters["objects"] = objects;
}

void SteadyHud(benchmark::State& state) { RunScene(state, 0); }
void ScoreChangesEveryTenFrames(benchmark::State& state) { RunScene(state, 10); }

BENCHMARK(SteadyHud)->Iterations(1200)->Unit(benchmark::kMillisecond)->UseRealTime();
// 600 timed frames set the score 60 times.
BENCHMARK(ScoreChangesEveryTenFrames)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The shared main takes --size out of the arguments before the benchmark library reads them, as it
// would reject a flag it does not know.
int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
