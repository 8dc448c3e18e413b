#pragma once
// The real game for fuzz targets: its content, an in-memory settings store and the desktop host
// with its shipped profile, on one headless engine that lives for the whole fuzzing run.
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "sim/DesktopHost.h"

namespace fuzz {

class Game {
 public:
  Game() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    engine::SystemInfo::SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
    host_ = std::make_shared<sim::DesktopHost>(
        sim::HostProfile::Load(engine::Resources::dataRoot() / "host-default.json"));
    engine::HostBridge::SetActivity(host_);
    engine_.module<sim::DesktopHostClock>().SetHost(host_);
    content::RegisterAll();
  }
  ~Game() { engine::HostBridge::SetActivity(nullptr); }

  // Loads the scene when another one is up (a load takes two frames to start).
  void Show(const std::string& scene) {
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (active && active->name() == scene) return;
    engine::SceneManager::LoadScene(scene);
    engine_.RunFrames(2);
  }
  engine::Engine& engine() { return engine_; }

 private:
  engine::Engine engine_{engine::EngineConfig{}};
  std::shared_ptr<sim::DesktopHost> host_;
};

}  // namespace fuzz
