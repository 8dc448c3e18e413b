// The real game launched by a minor outside the permitted hour: once the play-time guard's
// panel is up, the run beneath it stands still and takes no input, however it is played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasLayout.h"
#include "run/Controller.h"
#include "sim/Autopilot.h"
#include "sim/DesktopHost.h"

namespace {

using engine::GameObject;

// Sets the time scale back to 1 in every update, as a component restoring its saved scale
// (the pause panel's continue, the end of the start screen's load) does.
class TimeRestorer : public engine::Behaviour {
 public:
  void Update() override { engine::Time::SetTimeScale(1); }
};

class GuardedRun : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = testing::TempDir() + "lanerunner-guarded-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    app::Options o;
    o.headless = true;
    o.dataDir = dir_;
    o.quiet = true;
    o.seed = 7;
    // A Saturday, half a minute after the permitted hour.
    o.clock = engine::ParseDateTime("2026-12-26T21:00:30");
    session_ = std::make_unique<app::Session>(o);
    // The launch's start screen places the guard; the run is opened past it.
    engine::SceneManager::LoadScene("start");
    engine().RunFrames(3);
    engine::SceneManager::LoadScene("main");
    engine().RunGameSeconds(2);
    session_->host()->TakeCalls();
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }
  engine::Engine& engine() { return session_->engine(); }
  void Block() {
    engine().PostHostMessage({"Anti_addiction", "notAdult", ""});
    engine().Step();
    GameObject* panel = GameObject::Find("notAdultPanel");
    ASSERT_TRUE(panel && panel->activeInHierarchy());
  }
  void Swipe(engine::Vector2 by) {
    const engine::Vector2 centre{640, 360};
    auto& in = engine().input();
    in.Queue({engine::InputEvent::Kind::PointerDown, centre});
    engine().Step();
    in.Queue({engine::InputEvent::Kind::PointerMove, centre + by});
    engine().Step();
    in.Queue({engine::InputEvent::Kind::PointerUp, centre + by});
    engine().Step();
  }
  int Calls(const std::string& method) {
    int n = 0;
    for (auto& c : session_->host()->TakeCalls()) n += c.method == method;
    return n;
  }

  std::string dir_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(GuardedRun, UnderTheNotAdultPanelTheRunStandsStillWhateverThePlayerDoes) {
  struct Case {
    const char* what;
    std::function<void(GuardedRun&)> play;
  } cases[] = {
      {"swipes left, up and down",
       [](GuardedRun& t) {
         for (engine::Vector2 by : {engine::Vector2{-320, 0}, {0, 180}, {0, -180}}) t.Swipe(by);
       }},
      {"the stand-in player steers",
       [](GuardedRun& t) {
         t.engine().module<sim::Autopilot>().SetEnabled(true);
         t.engine().RunFrames(600);
         t.engine().module<sim::Autopilot>().SetEnabled(false);
       }},
      {"another component restores the time scale every frame",
       [](GuardedRun& t) {
         auto* restorer = GameObject::Create("Restorer")->AddComponent<TimeRestorer>();
         t.engine().RunFrames(120);
         t.Swipe({320, 0});
         engine::Destroy(restorer->gameObject());
       }},
  };
  Block();
  auto* player = GameObject::FindWithTag("Player")->GetComponent<Controller>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::Vector3 at = player->transform()->position();
    const float distance = Controller::Distance, lane = player->curPosition;
    const double time = engine::Time::time();
    c.play(*this);
    engine().RunFrames(60);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(engine::Time::time(), time) << "game time went on";
    EXPECT_EQ(Controller::Distance, distance);
    EXPECT_EQ(player->transform()->position(), at);
    EXPECT_EQ(player->curPosition, lane) << "a swipe steered the runner";
    EXPECT_EQ(Calls("ShowADOnPlay"), 0) << "a swipe started a move, with its in-play ad";
  }
  // The panel's own exit button still takes a press.
  auto* exit =
      static_cast<engine::RectTransform*>(GameObject::Find("notAdultPanelExitButton")->transform());
  const engine::ui::Rect r = engine::ui::ScreenRect(exit);
  const engine::Vector2 on{r.x + r.width / 2, r.y + r.height / 2};
  engine().input().Queue({engine::InputEvent::Kind::PointerDown, on});
  engine().Step();
  engine().input().Queue({engine::InputEvent::Kind::PointerUp, on});
  engine().Step();
  EXPECT_EQ(Calls("VespExit"), 1);
}

TEST_F(GuardedRun, BeforeThePanelTheSameSwipeSteersTheRun) {
  auto* player = GameObject::FindWithTag("Player")->GetComponent<Controller>();
  const float distance = Controller::Distance;
  Swipe({-320, 0});
  engine().RunFrames(30);
  EXPECT_LT(player->curPosition, 0) << "the fixture's swipe is no swipe";
  EXPECT_GT(Controller::Distance, distance);
  EXPECT_GE(Calls("ShowADOnPlay"), 1);
}

}  // namespace
