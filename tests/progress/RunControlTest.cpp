/*
 * Plays the real main scene against a desktop host and checks how a run ends, is revived, sets a
 * record and pauses. Saved values are written before Load(), since the scene starts from them; a
 * test then causes a death or calls a button's method and advances game time. Results are read
 * from the panels, the protected store and the calls the host recorded. Much of the run's state is
 * static, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "sim/DesktopHost.h"

namespace {

using engine::GameObject;

class RunControl : public ::testing::Test {
 protected:
  // The store, the host and the reset run state are in place before a test loads the scene. The
  // engine member already exists by the time this body runs.
  RunControl() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    host = std::make_shared<sim::DesktopHost>();
    engine::HostBridge::SetActivity(host);
    ResetRunState();
    content::RegisterAll();
  }
  ~RunControl() override {
    // These settings outlive the fixture. The gift test, for one, leaves the time scale at 0,
    // which would stop game time for the next test.
    engine::HostBridge::SetActivity(nullptr);
    ResetRunState();
    engine::Time::SetTimeScale(1);
  }
  void Load() {
    engine::SceneManager::LoadScene("main");
    engine.RunFrames(3);
    game = GameObject::Find("GameControll")->GetComponent<GameControll>();
    player = GameObject::FindWithTag("Player")->GetComponent<Controller>();
  }
  void Die() {
    // The flag is checked with no frame in between, so the routine must set it as soon as it
    // starts. A failed ASSERT_TRUE leaves only this helper; the test itself goes on.
    player->StartRoutine("Dead");
    ASSERT_TRUE(Controller::iDie);
  }
  std::string Text(const char* name) {
    // The first object with the name decides, and it must carry a Text. Without a match the result
    // is "?", which shows up plainly in a failed comparison.
    for (GameObject* o : engine.AllSceneObjects())
      if (o->name() == name) return o->GetComponent<engine::Text>()->text();
    return "?";
  }
  bool Shown(const engine::Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); }
  int Calls(const std::string& method) {
    // TakeCalls() empties the host's record, so this counts calls since the last look and also
    // drops those to other methods. Asking about two methods in a row would lose the second.
    int n = 0;
    for (auto& c : host->TakeCalls()) n += c.method == method;
    return n;
  }

  engine::Engine engine;
  std::shared_ptr<sim::DesktopHost> host;
  GameControll* game = nullptr;
  Controller* player = nullptr;
};

TEST_F(RunControl, ADeathWithoutLampsEndsTheRunHalfASecondLaterAndBanksTheCoins) {
  ProtectedPrefs::SetInt(saved::Coins, 100);
  Load();
  GameControll::coin = 37;
  Die();
  // The two waits bracket the half second: nothing yet at 0.45, the panel by 0.55.
  engine.RunGameSeconds(0.45);
  EXPECT_FALSE(Shown(game->GameOverPanel));
  EXPECT_FALSE(Shown(game->SaveLifePanel)) << "no lamps, no offer";
  EXPECT_FALSE(Shown(game->MainMenuPanel));
  engine.RunGameSeconds(0.1);
  EXPECT_TRUE(Shown(game->GameOverPanel));
  EXPECT_FALSE(Shown(game->powerPanel));
  // The 37 coins of the run are added to the 100 saved before it.
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 137);
  // One game over a death, however long the runner lies dead: one end-of-run ad from here.
  EXPECT_EQ(Calls("ShowADOnFinish"), 1);
  engine.RunGameSeconds(3);
  EXPECT_EQ(Calls("ShowADOnFinish"), 0);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 137);
  EXPECT_EQ(Text("goCoin"), "金币: 37");
  // Coins the magnet still pulls in after the game over count, on the panel and in the store.
  GameControll::coin = 40;
  engine.Step();
  // Only the 3 new coins are added. Banking the whole 40 again would give 177.
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 140);
  EXPECT_EQ(Text("goCoin"), "金币: 40");
  EXPECT_EQ(Calls("ShowADOnFinish"), 0);
}

TEST_F(RunControl, TheReviveOfferDrainsForTenSecondsThenTheRunEnds) {
  ProtectedPrefs::SetInt(saved::mLamp, 2);
  Load();
  Die();
  engine.Step();
  engine.Step();
  ASSERT_TRUE(Shown(game->SaveLifePanel));
  engine.RunGameSeconds(5);
  // Half of the ten seconds is gone. The tolerance leaves room for the frames that ran before the
  // wait.
  EXPECT_NEAR(game->sl->fillAmount(), 0.5f, 0.02f);
  engine.RunGameSeconds(4.9);
  ASSERT_TRUE(Shown(game->SaveLifePanel));
  EXPECT_LT(game->sl->fillAmount(), 0.03f) << "drained to empty";
  // Carries the total from 9.9 to about 10.1 seconds, just past the end of the offer.
  engine.RunGameSeconds(0.2);
  EXPECT_FALSE(Shown(game->SaveLifePanel));
  EXPECT_FLOAT_EQ(game->sl->fillAmount(), 1.f);
  EXPECT_TRUE(GameControll::loadS);
  // Clears the record, so the count at the end covers only what follows the timeout.
  host->TakeCalls();
  // The timeout fell up to 0.1 seconds before this wait. That makes at most 0.45 seconds here, and
  // the next wait takes it past the half second.
  engine.RunGameSeconds(0.35);
  EXPECT_FALSE(Shown(game->GameOverPanel)) << "half a second after the timeout";
  engine.RunGameSeconds(0.25);
  EXPECT_TRUE(Shown(game->GameOverPanel));
  engine.RunGameSeconds(2);
  EXPECT_EQ(Calls("ShowADOnFinish"), 1) << "one game over for a timed-out offer";
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::mLamp), 2) << "no press, no lamp spent";
}

TEST_F(RunControl, AReviveSpendsALampAndALaterDeathOpensANewOffer) {
  ProtectedPrefs::SetInt(saved::mLamp, 2);
  Load();
  Die();
  engine.RunFrames(3);
  ASSERT_TRUE(Shown(game->SaveLifePanel));
  // Called directly, in place of a press on the panel's button.
  game->SaveLife();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::mLamp), 1);
  EXPECT_EQ(Text("lamlCount"), "1");
  EXPECT_FALSE(Controller::iDie);
  EXPECT_TRUE(GameControll::SaveMe);
  EXPECT_TRUE(Shown(game->MainMenuPanel));
  // Outlasts the shield that the revive gave, so the second death happens without it.
  engine.RunGameSeconds(4.2);
  ASSERT_FALSE(GameControll::SaveMe) << "the shield ended";
  Die();
  engine.RunFrames(3);
  EXPECT_TRUE(Shown(game->SaveLifePanel));
}

TEST_F(RunControl, ScoreTextsAreTenTimesTheRoundedDistance) {
  // Rounding comes before the multiplication: 123.6 becomes 124 and then 1240, and 5.4 becomes 50.
  // Zeros pad the text to nine digits, which the last row fills by itself.
  struct Case {
    float distance;
    const char* run;
  } cases[] = {
      {0, "000000000"}, {123.6f, "000001240"}, {5.4f, "000000050"}, {12345678.f, "123456780"}};
  for (auto& c : cases) EXPECT_EQ(GameControll::ScoreText(c.distance), c.run) << c.distance;
  Load();
  EXPECT_EQ(Text("distance"), "000000000");
  GameControll::coin = 37;
  Controller::Distance = 123.6f;
  game->GameOver();
  EXPECT_EQ(Text("goCoin"), "金币: 37");
  EXPECT_EQ(Text("goScore"), "分数: 1240");
  EXPECT_EQ(Text("goBScore"), "最高分数: 1240") << "a first run's best is its score";
  // The store keeps the raw distance, not the rounded score shown on the panel.
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(saved::HighScore), 123.6f);
}

TEST_F(RunControl, ANewRecordBlinksRedAndWhiteThenStaysYellow) {
  Load();
  // A running controller would overwrite the distance. With nothing saved the best is 0, so 11
  // counts as a record.
  player->SetEnabled(false);  // the distance is set by hand here
  Controller::Distance = 11;
  auto* score = game->distance.get();
  struct Step {
    double at;
    engine::Color color;
  } steps[] = {{0.5, engine::Color::Red()},     {1.25, engine::Color::White()},
               {1.75, engine::Color::Red()},    {2.25, engine::Color::White()},
               {2.75, engine::Color::Yellow()}, {6, engine::Color::Yellow()}};
  double start = engine::Time::time();
  for (auto& s : steps) {
    // Waits for what is left until the step's time on the clock, so a frame's overshoot does not
    // add up from step to step.
    engine.RunGameSeconds(start + s.at - engine::Time::time());
    EXPECT_EQ(score->color(), s.color) << "at " << s.at;
  }
}

TEST_F(RunControl, PauseSilencesAndTellsTheHostAndNothingMovesUntilContinue) {
  Load();
  engine.RunFrames(30);
  auto* listener = GameObject::FindWithTag("MainCamera")->GetComponent<engine::AudioListener>();
  auto* cam = GameObject::FindWithTag("MainCamera")->transform();
  host->TakeCalls();
  game->isPause();
  EXPECT_TRUE(GameControll::pause);
  EXPECT_FALSE(listener->enabled());
  EXPECT_EQ(Calls("adPause"), 1);
  // Recorded after the pause began, so any movement during the next two seconds shows as a
  // difference.
  float z = player->transform()->position().z, camZ = cam->position().z, d = Controller::Distance;
  engine.RunGameSeconds(2);
  EXPECT_FLOAT_EQ(player->transform()->position().z, z);
  EXPECT_FLOAT_EQ(cam->position().z, camZ);
  EXPECT_FLOAT_EQ(Controller::Distance, d);
  game->isContinue();
  EXPECT_FALSE(GameControll::pause);
  EXPECT_TRUE(listener->enabled());
  engine.RunFrames(10);
  EXPECT_GT(player->transform()->position().z, z);

  // A host without adPause: the state changes, then the failure reaches the caller.
  auto p = sim::HostProfile::Default();
  p.methods.erase("adPause");
  host->SetProfile(p);
  EXPECT_THROW(game->isPause(), engine::NoSuchHostMethod);
  // Both changes must come before the call to the host, or the exception would leave the game
  // running with its sound on.
  EXPECT_TRUE(GameControll::pause);
  EXPECT_FALSE(listener->enabled());

  // Leaving for the menu from the pause: the next scene does not start paused.
  game->isMainMenu();
  // The failed call left the pause on, so isMainMenu() has to clear it without isContinue().
  EXPECT_FALSE(GameControll::pause);
  engine.RunFrames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "menu");
}

TEST_F(RunControl, TheGiftPackButtonStopsGameTime) {
  Load();
  game->OpenGift();
  EXPECT_TRUE(Shown(game->GiftPanel));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
}

}  // namespace
