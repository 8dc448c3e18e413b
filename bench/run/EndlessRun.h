#pragma once
// The game's run scene played without end: the stand-in player steers, and when it dies
// anyway a lamp revives it. Shared by the run benchmarks, headless and in the window.
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "sim/Autopilot.h"

namespace bench {

class EndlessRun {
 public:
  // Call Start() once the engine has what it should run with (a window, for one).
  explicit EndlessRun(unsigned long long seed = 5) : engine_(engine::EngineConfig{.seed = seed}) {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    content::RegisterAll();
    ProtectedPrefs::SetInt("mLamp", 1'000'000);
  }
  void Start() {
    engine::SceneManager::LoadScene("main");
    engine_.RunFrames(2);
    engine_.module<sim::Autopilot>().SetEnabled(true);
    game_ = engine::GameObject::Find("GameControll")->GetComponent<GameControll>();
  }
  // After each frame, whoever ran it: take up the revive offer.
  void AfterFrame() {
    if (game_->SaveLifePanel && game_->SaveLifePanel->activeInHierarchy()) game_->SaveLife();
  }
  void Frame() {
    engine_.Step();
    AfterFrame();
  }
  engine::Engine& engine() { return engine_; }

 private:
  engine::Engine engine_;
  GameControll* game_ = nullptr;
};

}  // namespace bench
