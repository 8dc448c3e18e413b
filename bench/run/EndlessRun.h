#pragma once
// The game's run scene played without end: the stand-in player steers, and when it dies
// anyway a lamp revives it. Shared by the run benchmarks, headless and in the window.
//
// The same run can be played again without the stand-in: its swipes, written down frame by
// frame, are played back as a person's would come, so that a benchmark measures the game alone.
// The host activity takes the game's calls and answers none, as a phone's host that shows no ads.
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/run/QuietHost.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "run/ResetRunState.h"
#include "sim/Autopilot.h"
#include "sim/Swipe.h"

namespace bench {

// A swipe of the stand-in: the frame it began in, and its way.
struct SwipeRecord {
  int64_t frame;
  sim::Swipe::Way way;
};

// Plays written-down swipes at the end of the frames they began in, as the stand-in did.
class SwipeReplay : public engine::EngineModule {
 public:
  void Play(std::vector<SwipeRecord> swipes) {
    swipes_ = std::move(swipes);
    next_ = 0;
  }
  void EndOfFrame() override {
    engine::Engine& e = engine::Engine::Get();
    if (swipe_.busy()) {
      swipe_.Step(e);
      return;
    }
    if (next_ < swipes_.size() && swipes_[next_].frame == e.time().frameCount)
      swipe_.Start(swipes_[next_++].way, e);
  }

 private:
  std::vector<SwipeRecord> swipes_;
  size_t next_ = 0;
  sim::Swipe swipe_;
};

class EndlessRun {
 public:
  // Call Start() once the engine has what it should run with (a window, for one).
  explicit EndlessRun(unsigned long long seed = 5) : engine_(engine::EngineConfig{.seed = seed}) {
    ResetRunState();
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    engine::HostBridge::SetActivity(host_);
    content::RegisterAll();
    ProtectedPrefs::SetInt(saved::mLamp, 1'000'000);
  }
  ~EndlessRun() { engine::HostBridge::SetActivity(nullptr); }
  EndlessRun(const EndlessRun&) = delete;
  EndlessRun& operator=(const EndlessRun&) = delete;
  // With the stand-in steering, or with `replay` played back instead.
  void Start(const std::vector<SwipeRecord>* replay = nullptr) {
    engine::SceneManager::LoadScene("main");
    engine_.RunFrames(2);
    if (replay)
      engine_.module<SwipeReplay>().Play(*replay);
    else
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
    if (!recording_) return;
    if (auto* pilot = engine_.findModule<sim::Autopilot>(); pilot && pilot->swipes() > swipes_) {
      swipes_ = pilot->swipes();
      recorded_.push_back({engine_.time().frameCount, pilot->lastSwipe()});
    }
  }
  engine::Engine& engine() { return engine_; }
  // Writes down the stand-in's swipes from now on.
  void RecordSwipes() { recording_ = true; }
  const std::vector<SwipeRecord>& swipes() const { return recorded_; }

 private:
  std::shared_ptr<QuietHost> host_ = std::make_shared<QuietHost>();
  engine::Engine engine_;
  GameControll* game_ = nullptr;
  bool recording_ = false;
  int swipes_ = 0;
  std::vector<SwipeRecord> recorded_;
};

}  // namespace bench
