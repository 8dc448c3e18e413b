// The start canvas's loading of the first game scene, and the periodic tip that reopens its
// info panel.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "host/panels/TipTimer.h"
#include "host/panels/Zelk_CanvasController.h"
#include "tests/host/ShellFixture.h"

namespace {

using engine::GameObject;
using C = Zelk_CanvasController;

// The image gives the object a surface that can be tapped, which the buttons built on it need.
GameObject* Panel(GameObject* parent, const char* name) {
  GameObject* go = GameObject::CreateUI(name, parent->transform());
  go->AddComponent<engine::Image>();
  return go;
}

// The start canvas as a scene authors it: its three panels, the start button, the bar and the
// info text.
C* MakeStartCanvas() {
  GameObject* root = GameObject::CreateUI("Start");
  auto* c = root->AddComponent<C>();
  c->EditorDefaults();
  c->HomePanel = Panel(root, "Home");
  c->LoadingPanel = Panel(root, "Loading");
  c->PausePanel = Panel(root, "Pause");
  c->StartButton = Panel(c->HomePanel.get(), "StartButton")->AddComponent<engine::Button>();
  c->LoadingSlider = Panel(c->LoadingPanel.get(), "Bar")->AddComponent<engine::Slider>();
  c->_infoText =
      GameObject::CreateUI("Info", c->PausePanel->transform())->AddComponent<engine::Text>();
  return c;
}

class StartCanvas : public ShellFixture {};

TEST_F(StartCanvas, TheLoadingPanelStaysUpForTwoSecondsOrAsLongAsTheLoadTakes) {
  // The time shown is the longer of the load and two seconds: a load of 0.5 seconds is stretched
  // to 2, and one of 3 seconds is shown for its full 3.
  struct Case {
    double loadSeconds, shownSeconds;
  } cases[] = {{0.5, 2.0}, {3.0, 3.0}};
  for (const Case& k : cases) {
    // Registered again in each round under the same name and number, with that round's load time.
    engine::SceneManager::Register(
        "first", 1, [] { GameObject::Create("FirstSceneObject"); }, k.loadSeconds);
    C* c = nullptr;
    Open(
        "start", [&] { c = MakeStartCanvas(); }, 0);
    EXPECT_EQ(c->gameObject()->name(), "Zelk_Canvas");
    EXPECT_TRUE(c->HomePanel->activeSelf());
    EXPECT_FALSE(c->LoadingPanel->activeSelf());
    EXPECT_FALSE(c->LoadingSlider->interactable());
    host->TakeCalls();
    // Read before the tap, so that the measured span covers the whole time from the press to the
    // panel's closing.
    const double pressed = engine::Time::realtimeSinceStartup();
    Tap("StartButton");
    EXPECT_FALSE(c->HomePanel->activeSelf());
    EXPECT_TRUE(c->LoadingPanel->activeSelf());
    // Gives up one second after the expected end, so a panel that never closes fails the check
    // below and does not hang the test.
    while (c->LoadingPanel->activeSelf() &&
           engine::Time::realtimeSinceStartup() - pressed < k.shownSeconds + 1)
      engine.Step();
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - pressed, k.shownSeconds, 0.05)
        << k.loadSeconds;
    EXPECT_EQ(c->progressValue, 1.f);
    EXPECT_TRUE(GameObject::Find("FirstSceneObject")) << "scene number 1 of the build";
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    // The kept canvas outlives the scene change: once the game scene is in, it opens its own info
    // panel and asks for the store ads.
    EXPECT_TRUE(c->PausePanel->activeSelf());
    EXPECT_EQ(c->_infoText->text(), "进入游戏");
    EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
    // A canvas left alive would be kept in place of the next round's new one, so it is destroyed,
    // and a step lets the destruction take effect.
    engine::Destroy(c->gameObject());
    engine.Step();
  }
}

TEST_F(StartCanvas, ALaterCanvasGoesAndLeavesTheKeptOneAsItIs) {
  C* first = nullptr;
  Open(
      "start", [&] { first = MakeStartCanvas(); }, 0);
  // Opens the kept canvas's panel first, so that a later copy which closed panels on arrival would
  // be noticed.
  C::ShowPausePanel.Raise("继续游戏");
  Open("again", [] { MakeStartCanvas(); });
  EXPECT_EQ(C::instance.get(), first);
  EXPECT_TRUE(first->PausePanel->activeSelf()) << "the later copy closed nothing";
  // The kept canvas must still be listening after the copy has gone, so the closing event has to
  // reach it.
  C::ALL_Zelk_Panel_Close.Raise();
  EXPECT_FALSE(first->PausePanel->activeSelf());
}

TEST_F(StartCanvas, ThePeriodicTipCountsDownItsConfirmAndReopensTheInfoPanel) {
  C* canvas = nullptr;
  TipTimer* tip = nullptr;
  Open("menu", [&] {
    canvas = MakeStartCanvas();
    GameObject* holder = GameObject::CreateUI("TipTimer");
    GameObject* panel = Panel(holder, "TipPanel");
    // TipPanel and Confirm_Text are read further down but not assigned here: the component finds
    // them among its children by itself.
    tip = holder->AddComponent<TipTimer>();
    tip->Confirm_btn = Panel(panel, "Confirm")->AddComponent<engine::Button>();
    GameObject::CreateUI("Text", tip->Confirm_btn->transform())->AddComponent<engine::Text>();
  });
  // Starts with the canvas's panels closed, so that the info panel seen open later can only come
  // from confirming the tip.
  canvas->closeallPanel();
  const double started = engine::Time::time();
  // Steps until the tip is up and returns the game time of that moment. The limit of 200 game
  // seconds ends the wait if no tip comes.
  auto untilShown = [&] {
    while (!tip->TipPanel->activeSelf() && engine::Time::time() < started + 200) engine.Step();
    return engine::Time::time();
  };
  const double first = untilShown();
  EXPECT_NEAR(first - started, 60, 0.05);
  struct Step {
    double after;  // seconds since the tip came
    const char* caption;
    bool interactable;
  } steps[] = {{0, "3", false}, {1.05, "2", false}, {2.05, "1", false}, {3.05, "确认", true}};
  for (const Step& s : steps) {
    // Waits up to a fixed offset from the tip's arrival, not for a fixed length, so frame
    // overshoot does not add up from row to row.
    engine.RunGameSeconds(first + s.after - engine::Time::time());
    EXPECT_EQ(tip->Confirm_Text->text(), s.caption) << s.after;
    EXPECT_EQ(tip->Confirm_btn->interactable(), s.interactable) << s.after;
  }
  host->TakeCalls();
  Tap(tip->Confirm_btn->gameObject());
  EXPECT_FALSE(tip->TipPanel->activeSelf());
  EXPECT_TRUE(canvas->PausePanel->activeSelf());
  EXPECT_EQ(canvas->_infoText->text(), "继续游戏");
  EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
  // Counted from one arrival to the next: with the first tip at 60 seconds the second comes at
  // about 108, however long the player took to confirm.
  EXPECT_NEAR(untilShown() - first, 48, 0.05) << "the next tip comes 48 seconds after the last";

  // Without a canvas listening, confirming only hides the tip.
  engine::Destroy(canvas->gameObject());
  // The new tip locks its button for three seconds again, so the tap has to wait until that has
  // passed.
  engine.RunGameSeconds(3.5);
  Tap(tip->Confirm_btn->gameObject());
  EXPECT_FALSE(tip->TipPanel->activeSelf());
}

}  // namespace
