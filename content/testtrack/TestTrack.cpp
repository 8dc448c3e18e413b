#include "content/testtrack/TestTrack.h"

#include "content/art/Look.h"
#include "content/audio/Sounds.h"
#include "content/runner/Player.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "progress/AudiosManager.h"

namespace content {

namespace {

// Solid, as the real track's obstacles are: the runner stops at them and its rays see them.
engine::GameObject* Box(const char* name, const char* tag, engine::Vector3 center,
                        engine::Vector3 size, engine::Color color) {
  auto* go = engine::GameObject::Create(name);
  go->SetTag(tag);
  go->transform()->SetPosition(center);
  go->AddComponent<engine::BoxCollider>(size);
  // Plainly lit, so that a window shows what the checks run into.
  art::Solid(go, "Look", art::Shape::Cube, {0, 0, 0}, size,
             art::Lit(std::string("Test") + name, color));
  return go;
}

void Build() {
  // Floor tiles the length of a track segment, as the real track has.
  namespace pal = art::palette;
  for (int i = 0; i < 20; ++i)
    Box("Floor", "Untagged", {0, -0.5f, -20 + 50.f * static_cast<float>(i) + 25}, {8, 1, 50},
        i % 2 ? pal::kStone : pal::kLaneA);
  Box("LowBlock", "Blocks", {0, 0.8f, kTestLowBlockZ + 1}, {1.8f, 1.6f, 2}, pal::kBarrier);
  Box("Bar", "Blocks", {0, 2.95f, kTestBarZ + 0.5f}, {1.8f, 3.3f, 1}, pal::kBarrier);
  Box("SideBlockL", "Blocks", {-2, 2, kTestSideBlocksZ + 20}, {1.8f, 4, 40}, pal::kTrain);
  Box("SideBlockR", "Blocks", {2, 2, kTestSideBlocksZ + 20}, {1.8f, 4, 40}, pal::kTrain);
  Box("BlockAhead", "Blocks", {0, 2.5f, kTestBlockAheadZ + 2}, {1.8f, 5, 4}, pal::kTrain);

  art::AddSun();

  auto* audio = engine::GameObject::Create("AudiosManager")->AddComponent<AudiosManager>();
  audio->backgroundClip = sounds::RunMusic();
  audio->musicClips = {{sounds::Swipe(), "Swipe", 0.75f},
                       {sounds::Hit(), "Hit", 0.75f},
                       {sounds::Coin(), "Coin", 0.5f},
                       {sounds::Power(), "Power", 0.75f}};
  engine::GameObject* player = BuildPlayer();
  // A plain camera riding behind the runner: this scene checks movement, not the run's camera.
  engine::GameObject* cam = engine::GameObject::Create("Main Camera", player->transform());
  cam->SetTag("MainCamera");
  cam->transform()->SetLocalPosition({0, 4, -7});
  cam->transform()->SetLocalEulerAngles({15, 0, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->SetBackgroundColor(art::palette::kSky);
}

}  // namespace

void RegisterTestTrack() { engine::SceneManager::Register("testtrack", -1, Build); }

}  // namespace content
