#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "compliance/Anti_addiction.h"
#include "content/compliance/ComplianceGuards.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Interaction.h"
#include "tests/sim/HostedTest.h"

namespace {

using engine::GameObject;
using std::chrono::minutes;

// The shipped guard, placed by the first scene of a launch, against the desktop host whose
// real-name answer the test chooses. The local clock is set and moved minute by minute with
// the game's clock.
class PlayTimeGuard : public simtest::HostedTest {
 protected:
  ~PlayTimeGuard() override { engine::Clock::UseDeviceClock(); }

  // `without`: a method the host lacks.
  void Launch(const char* at, const char* answer = "notAdult", const char* without = nullptr) {
    Anti_addiction::Instance = nullptr;
    engine.reset();
    engine::EngineConfig config;
    // Frames of a binary-exact length keep every re-check on the whole minute of game time.
    config.frameSeconds = 0.25;
    engine = std::make_unique<engine::Engine>(config);
    engine->module<sim::DesktopHostClock>().SetHost(host);
    engine::SceneManager::Register("first", 0, content::PlacePlayTimeGuard);
    engine::SceneManager::Register("second", 1, [] {});
    engine::Clock::Set(*engine::ParseDateTime(at));
    sim::HostProfile profile = sim::HostProfile::Default();
    profile.realName = answer;
    if (without) profile.methods.erase(without);
    host->SetProfile(profile);
    host->TakeCalls();
    engine::SceneManager::LoadScene("first");
    engine->RunFrames(3);  // the scene loads, the guard starts and asks, the answer arrives
  }

  // A minute of frames: of game time too, until a panel stops the game.
  void PlayMinute() {
    engine::Clock::Advance(minutes{1});
    engine->RunFrames(240);
  }

  bool Shown(engine::Ref<GameObject> Anti_addiction::*panel) const {
    return Anti_addiction::Instance && (Anti_addiction::Instance.get()->*panel)->activeSelf();
  }
  bool Blocked() const { return Shown(&Anti_addiction::notAdultPanel); }
  bool Unverified() const { return Shown(&Anti_addiction::notRealNamePanel); }

  // What the guard wrote, without the host's own lines.
  std::vector<std::string> GuardLog() const {
    std::vector<std::string> out;
    for (auto& l : log.Lines())
      if (l.rfind("host: ", 0) != 0) out.push_back(l);
    return out;
  }

  std::vector<std::string> HostMethods() {
    std::vector<std::string> out;
    for (auto& c : host->TakeCalls()) out.push_back(c.method);
    return out;
  }

  engine::ScopedLogCapture log;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(PlayTimeGuard, AMinorPlaysOnlyInThePermittedHourOfThePermittedDaysUntilACheckFallsOutside) {
  struct Case {
    const char* at;
    int blockedAfter;  // minutes of play until a check blocks; 0: at once
  } cases[] = {
      {"2026-06-13T20:30:00", 30},  // Saturday: the check at 21:00:00 blocks
      {"2026-06-13T20:59:59", 1},   // ... and so does the one at 21:00:59
      {"2026-06-13T19:59:59", 0},
      {"2026-06-13T23:59:30", 0},
      {"2026-06-12T20:00:00", 60},  // Friday, from the first second of the hour
      {"2026-06-12T19:59:59", 0},
      {"2026-06-14T20:59:00", 1},   // Sunday
      {"2026-06-10T20:30:00", 0},   // Wednesday
      {"2026-06-11T20:30:00", 0},   // Thursday
      {"2026-06-15T20:30:00", 0},   // Monday
      {"2026-10-05T20:10:00", 50},  // 5 October, a Monday
      {"2026-10-05T19:59:00", 0},
      {"2026-10-01T20:00:00", 60},  // the holiday's first day, a Thursday
      {"2026-10-08T20:45:00", 15},  // its last, a Thursday
      {"2025-10-09T20:30:00", 0},   // the day after, a Thursday
      {"2026-09-30T20:30:00", 0},   // the day before, a Wednesday
      {"2026-01-01T20:45:00", 15},  // New Year's Day, a Thursday
      {"2029-01-02T00:00:00", 0},   // 2 January, a Tuesday: every hour is blocked
      {"2029-01-02T20:00:00", 0},
      {"2029-01-02T20:30:00", 0},
      {"2029-01-02T23:59:59", 0},
  };
  for (const Case& c : cases) {
    Launch(c.at);
    for (int minute = 0; minute <= c.blockedAfter; ++minute) {
      if (minute > 0) PlayMinute();
      ASSERT_EQ(Blocked(), minute == c.blockedAfter) << c.at << " after " << minute << " minutes";
    }
    EXPECT_FALSE(Unverified()) << c.at;
  }
}

TEST_F(PlayTimeGuard, LogsTheLaunchTimeAndEachCheckAndSkipsTheHourOnADayThatIsNotPermitted) {
  Launch("2026-10-05T20:10:07");
  EXPECT_EQ(GuardLog(), (std::vector<std::string>{
                            "20", "Monday", "用户为未成年人，检测是否为未成年人游戏时间", "5",
                            "month:10days:5", "当前时间为：20h10m7s", "未成年人游玩时间段"}));
  log.sink().Clear();
  Launch("2026-06-10T09:05:00");
  EXPECT_EQ(GuardLog(), (std::vector<std::string>{
                            "9", "Wednesday", "用户为未成年人，检测是否为未成年人游戏时间", "10",
                            "month:6days:10", "非未成年人游玩时间段，游戏将退出"}));
  log.sink().Clear();
  Launch("2026-06-13T21:00:00");
  EXPECT_EQ(GuardLog(), (std::vector<std::string>{
                            "21", "Saturday", "用户为未成年人，检测是否为未成年人游戏时间", "13",
                            "month:6days:13", "当前时间为：21h0m0s", "非未成年人游玩时间段",
                            "非未成年人游玩时间段，游戏将退出"}));
}

TEST_F(PlayTimeGuard, OnlyAnAnswerOfTheHostRestrictsAndAnUnverifiedPlayerIsStoppedAtAnyTime) {
  struct Case {
    const char* answer;
    const char* without;  // a method the host lacks
    bool hosted;          // false: no host activity at all
    bool unverified;
  } cases[] = {{"none", nullptr, true, false},
               {"notRealName", nullptr, true, true},
               {"notAdult", "RealName", true, false},
               {"notAdult", nullptr, false, false}};
  for (const Case& c : cases) {
    engine::HostBridge::SetActivity(c.hosted ? host : nullptr);
    // A Wednesday morning, when any check of a minor blocks.
    Launch("2026-06-10T10:30:00", c.answer, c.without);
    for (int minute = 0; minute < 3; ++minute) PlayMinute();
    std::string what = std::string(c.answer) + (c.hosted ? "" : ", no host") +
                       (c.without ? std::string(", without ") + c.without : "");
    EXPECT_EQ(Unverified(), c.unverified) << what;
    EXPECT_FALSE(Blocked()) << what;
  }
}

TEST_F(PlayTimeGuard, EitherPanelStopsTheGameAndKeepsItsInputFromIt) {
  struct Case {
    const char* answer;
    bool blocked;
  } cases[] = {{"notRealName", true}, {"notAdult", true}, {"none", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Launch("2026-06-10T10:30:00", c.answer);  // a Wednesday morning: a minor is blocked
    engine->input().Queue({engine::InputEvent::Kind::KeyDown, {}, 0, engine::KeyCode::Escape});
    engine->RunFrames(2);
    EXPECT_EQ(engine::Time::timeScale(), c.blocked ? 0.f : 1.f);
    EXPECT_EQ(engine->input().gameInputHeld(), c.blocked);
    EXPECT_EQ(engine::Input::GetKey(engine::KeyCode::Escape), !c.blocked) << "the back key";
    engine::Time::SetTimeScale(1);  // as the pause panel's continue would
    engine->RunFrames(1);
    EXPECT_EQ(engine::Time::timeScale(), c.blocked ? 0.f : 1.f) << "the game went on";
  }
}

TEST_F(PlayTimeGuard, TheRecheckWaitsWhilePlayIsPaused) {
  Launch("2026-06-13T20:59:00");
  ASSERT_FALSE(Blocked());
  engine::Time::SetTimeScale(0);
  engine::Clock::Advance(minutes{5});
  engine->RunFrames(2400);  // ten minutes of real time
  EXPECT_FALSE(Blocked()) << "a check ran while game time stood still";
  engine::Time::SetTimeScale(1);
  engine->RunGameSeconds(59);
  EXPECT_FALSE(Blocked());
  engine->RunGameSeconds(1);
  EXPECT_TRUE(Blocked());
}

TEST_F(PlayTimeGuard, TheExitButtonAsksTheHostToExitAndThePanelStaysWhenItCannot) {
  Launch("2026-06-10T20:30:00");
  ASSERT_TRUE(Blocked());
  GameObject* exit = GameObject::Find("notAdultPanelExitButton");
  ASSERT_NE(exit, nullptr);
  HostMethods();
  EXPECT_EQ(engine::ui::Click(exit), "");
  EXPECT_EQ(HostMethods(), std::vector<std::string>{"VespExit"});
  EXPECT_TRUE(engine->quitRequested());

  Launch("2029-01-02T12:00:00", "notRealName", "VespExit");
  EXPECT_EQ(engine::ui::Click(GameObject::Find("notRealNamePanelExitButton")), "");
  engine->RunFrames(2);
  EXPECT_TRUE(Unverified());
  EXPECT_FALSE(engine->quitRequested());
}

TEST_F(PlayTimeGuard, OneGuardAndItsPanelOutliveSceneLoadsAndTheHostIsAskedOnce) {
  Launch("2026-06-10T20:30:00");
  Anti_addiction* guard = Anti_addiction::Instance.get();
  ASSERT_TRUE(Blocked());
  EXPECT_EQ(HostMethods(), std::vector<std::string>{"RealName"});
  engine::SceneManager::LoadScene("second");
  engine->RunFrames(2);
  engine::SceneManager::LoadScene("first");
  engine->RunFrames(2);
  EXPECT_EQ(Anti_addiction::Instance.get(), guard);
  EXPECT_TRUE(Blocked());
  EXPECT_TRUE(HostMethods().empty()) << "a later copy asked the host again";
  int guards = 0;
  for (GameObject* o : engine->AllSceneObjects())
    guards += o->GetComponent<Anti_addiction>() != nullptr;
  EXPECT_EQ(guards, 1);
}

}  // namespace
