// The real game, headless and in this process, with the desktop host as a window shows it:
// its full-screen ads cover the game and pause it, sound and all, one game over comes per
// death, and after a revive one music plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Interaction.h"
#include "progress/ProtectedPrefs.h"
#include "run/Controller.h"
#include "sim/AdOverlay.h"
#include "sim/Autopilot.h"
#include "sim/DesktopHost.h"

namespace {

using engine::GameObject;

// Each test calls Open itself instead of relying on SetUp, because the lamp count and the first
// scene differ from test to test. TearDown then undoes whatever Open made.
class HostedRun : public ::testing::Test {
 protected:
  void Open(int lamps, const char* scene = "main") {
    // The process id in the name keeps test processes running side by side out of each other's
    // saves, and the removal below clears what an earlier run with the same id left.
    dir_ = testing::TempDir() + "lanerunner-hosted-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    app::Options o;
    o.headless = true;
    o.dataDir = dir_;
    o.quiet = true;
    o.seed = 4;
    session_ = std::make_unique<app::Session>(o);
    session_->host()->ShowAdsInWindow(true);  // as in a window: the ads cover the game
    // The lamps are stored once the session exists but before the scene loads, so the scene's
    // objects find the count in place when they start.
    ProtectedPrefs::SetInt(saved::mLamp, lamps);
    engine::SceneManager::LoadScene(scene);
    engine().RunFrames(3);
  }
  void TearDown() override {
    // The session ends before its data directory is deleted, so it never runs without it.
    session_.reset();
    std::filesystem::remove_all(dir_);
  }
  engine::Engine& engine() { return session_->engine(); }
  sim::AdOverlay& overlay() { return engine().module<sim::AdOverlay>(); }
  // Counting empties the host's record: calls to other methods are dropped too, and a second count
  // covers only what came after the first. Tests also call it with the result ignored, to start
  // from zero.
  int Calls(const std::string& method) {
    int n = 0;
    for (auto& c : session_->host()->TakeCalls()) n += c.method == method;
    return n;
  }
  static bool Shown(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go && go->activeInHierarchy();
  }
  // The stand-in player lets go: the runner dies at the next obstacle.
  void RunIntoABlock() {
    engine().module<sim::Autopilot>().SetEnabled(false);
    // Gives up after 1800 steps, about thirty seconds at sixty frames a second. A runner already
    // dead costs no step. The assertion below leaves only this helper, so the calling test carries
    // on after a failure.
    for (int i = 0; i < 60 * 30 && !Controller::iDie; ++i) engine().Step();
    ASSERT_TRUE(Controller::iDie);
  }
  int PlayingMusic() {
    int n = 0;
    // Goes through every object in the scenes, since a lookup by name would give one and hide a
    // second music playing over it.
    for (GameObject* go : engine().AllSceneObjects())
      if (go->name() == "Audio Background")
        n += go->GetComponent<engine::AudioSource>()->isPlaying();
    return n;
  }

  std::string dir_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(HostedRun, TheEndOfRunAdPausesTheGameAndGoesBeforeTheMenu) {
  Open(0);
  Calls("ShowADOnFinish");
  RunIntoABlock();
  ASSERT_TRUE(overlay().showing()) << "the death's end-of-run ad covers the run";
  // The pause is checked one step after the ad appears, and the time is read only once the pause
  // holds, so it can be compared exactly.
  engine().Step();
  ASSERT_TRUE(engine().applicationPaused());
  const double time = engine::Time::time();
  // Counted in frames, because game time does not advance under the ad.
  engine().RunFrames(600);  // ten seconds under the cover
  EXPECT_EQ(engine::Time::time(), time) << "the game's time stood still";
  EXPECT_FALSE(Shown("GameOverPanel")) << "the game over waits half a second of game time";
  overlay().Close();
  engine().RunGameSeconds(1);
  EXPECT_TRUE(Shown("GameOverPanel"));
  EXPECT_FALSE(overlay().showing()) << "the host rests after the ad it showed";
  engine().RunGameSeconds(20);
  // Takes in everything since the count before the death, and empties the record so that the last
  // check sees only the way to the menu.
  EXPECT_EQ(Calls("ShowADOnFinish"), 2) << "one from the death, one from the game over";
  EXPECT_FALSE(overlay().showing());
  ASSERT_EQ(engine::ui::Click(GameObject::Find("MenuButton")), "");
  engine().RunGameSeconds(15);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "menu");
  EXPECT_FALSE(overlay().showing()) << "no end-of-run ad over the menu";
  EXPECT_EQ(Calls("ShowADOnFinish"), 0);
}

TEST_F(HostedRun, AfterTwoRevivesOneMusicPlays) {
  // Two lamps, one for each pass of the loop below.
  Open(2);
  engine().module<sim::Autopilot>().SetEnabled(true);
  engine().RunGameSeconds(3);
  ASSERT_EQ(PlayingMusic(), 1);
  for (int revive = 0; revive < 2; ++revive) {
    SCOPED_TRACE("revive " + std::to_string(revive + 1));
    RunIntoABlock();
    // The ad has to go first: the save panel is awaited in game time, which stands still under it.
    overlay().Close();
    engine().RunGameSeconds(0.5);
    ASSERT_TRUE(Shown("SaveLifePanel"));
    ASSERT_EQ(engine::ui::Click(GameObject::Find("saveButton")), "");
    engine().RunGameSeconds(1);
    EXPECT_FALSE(Controller::iDie);
    EXPECT_EQ(PlayingMusic(), 1) << "the newest music only";
    // The autopilot has been off since the first death, so the runner goes unsteered from here
    // into the next one.
    engine().RunGameSeconds(4);  // past the shield
  }
}

TEST_F(HostedRun, TheMenusMusicStopsUnderTheHostsCoverAndGoesOnAfterIt) {
  Open(0, "start");  // the shell's music is the start screen's, kept for the menu
  engine::SceneManager::LoadScene("menu");
  engine().RunGameSeconds(1);
  ASSERT_FALSE(overlay().showing());
  auto* music = GameObject::Find("Zelk_BGM Manager")->GetComponent<engine::AudioSource>();
  // Asks the audio backend what is sounding for this source, so the check sees the silence the
  // cover brings whatever the source itself reports.
  auto& mixer = *engine().module<engine::AudioSystem>().backendAs<engine::NullAudioBackend>();
  ASSERT_FALSE(mixer.ClipsPlayingOn(*music).empty()) << "the menu's music plays";
  Calls("ShowADOnAnyWhere");
  ASSERT_EQ(engine::ui::Click(GameObject::Find("ShopButton")), "");
  ASSERT_EQ(Calls("ShowADOnAnyWhere"), 1);
  ASSERT_TRUE(overlay().showing()) << "the shop's interstitial covers the menu";
  engine().RunFrames(120);
  EXPECT_TRUE(mixer.ClipsPlayingOn(*music).empty()) << "the music plays on under the cover";
  overlay().Close();
  // Two frames give the engine time to lift the pause before the backend is asked again.
  engine().RunFrames(2);
  EXPECT_FALSE(mixer.ClipsPlayingOn(*music).empty()) << "and goes on after it";
}

}  // namespace
