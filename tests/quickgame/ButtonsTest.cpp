// The quick-game buttons, clicked as a player would.
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Interaction.h"
#include "quickgame/RPKButton.h"
#include "quickgame/RPK_CleanPackageData.h"
#include "quickgame/RPK_PrivacyPolicy.h"
#include "tests/quickgame/QuickGameFixture.h"

namespace {

using qgtest::QuickGameTest;
using M = Zelk_RPK_ADManager;

// A clickable object on the manager's canvas carrying component C.
template <class C>
C* Clickable(engine::GameObject* canvas, const char* name) {
  // The image gives a click something to hit, and the child text is what the component finds as
  // its caption. C is added last, when both are already there.
  engine::GameObject* go = engine::GameObject::CreateUI(name, canvas->transform());
  go->AddComponent<engine::Image>();
  engine::GameObject* caption = engine::GameObject::CreateUI("Text", go->transform());
  caption->AddComponent<engine::Text>();
  return go->AddComponent<C>();
}

TEST_F(QuickGameTest, EditorDefaultsNameTheButtonsAndSetTheirCaptions) {
  Start();
  // Created under a neutral name, so the expected name can only come from EditorDefaults().
  auto* logout = Clickable<RPK_CleanPackageData>(shell.root.get(), "Button");
  logout->EditorDefaults();
  EXPECT_EQ(logout->gameObject()->name(), "Zelk_LogOutButton");
  EXPECT_EQ(logout->GetComponentInChildren<engine::Text>()->text(), "注销账号");
  auto* privacy = Clickable<RPK_PrivacyPolicy>(shell.root.get(), "Button");
  privacy->EditorDefaults();
  EXPECT_EQ(privacy->gameObject()->name(), RPK_PrivacyPolicy::LogOutButton_Name);
  EXPECT_EQ(privacy->GetComponentInChildren<engine::Text>()->text(), "隐私政策");
}

TEST_F(QuickGameTest, TheLogOutButtonLogsOutEvenWhenNobodyIsLoggedIn) {
  Start();
  Clickable<RPK_CleanPackageData>(shell.root.get(), "Zelk_LogOutButton");
  // Empties the record of calls that Start() filled, leaving only what the click causes.
  Calls();
  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("Zelk_LogOutButton")), "");
  EXPECT_EQ(Calls(), std::vector<std::string>{"exitApplication(\"\")"});
  EXPECT_TRUE(LoggedEntry("注销账号成功"));
  EXPECT_FALSE(M::IsLogined);
  // The host build's answer to the button of the same name is taken and ignored.
  engine.PostHostMessage({"Zelk_LogOutButton", "CleanPackageCallBack", ""});
  // A posted message is delivered in the next frame. Without a receiver for it on the button, the
  // log would say so.
  Frames(1);
  EXPECT_FALSE(Logged("has no receiver"));
}

TEST_F(QuickGameTest, ThePrivacyButtonReopensThePolicyWithOnlyTheConfirmAfterConsent) {
  Start();
  // The toggle is set before confirming, since the panel has to close here for the reopening below
  // to mean anything.
  Mgr().ReadingFinishToggle->SetIsOn(true);
  Mgr().OnPrivacy_Confirm();
  ASSERT_FALSE(Mgr().PrivacyPanel->activeSelf());
  Clickable<RPK_PrivacyPolicy>(shell.root.get(), "PrivacyButton");
  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("PrivacyButton")), "");
  EXPECT_TRUE(Mgr().PrivacyPanel->activeSelf());
  EXPECT_TRUE(Mgr().ConfirmButton->activeSelf());
  EXPECT_FALSE(Mgr().ConfirmAndRejectButton->activeSelf());
  EXPECT_FALSE(Mgr().ReadingFinishToggle->gameObject()->activeSelf());
  // The confirm button closes it again.
  auto* confirm = Mgr().ConfirmButton->AddComponent<RPKButton>();
  // Wires the button by operation name, so the click takes the same way into the manager as a
  // configured button.
  confirm->OnClick.AddPersistentCall(&Mgr(), "OnPrivacy_Confirm");
  ASSERT_EQ(engine::ui::Click(Mgr().ConfirmButton.get()), "");
  EXPECT_FALSE(Mgr().PrivacyPanel->activeSelf());
}

// Notes the order in which its operations are called.
class Recorder : public engine::Behaviour {
 public:
  // One list for both operations, so it shows their order as well as their number.
  std::vector<std::string> calls;
  void A() { calls.push_back("A"); }
  void B() { calls.push_back("B"); }
  // Makes A and B callable by name, which the persistent calls below rely on.
  LANERUNNER_OPERATIONS(Recorder, A, B)
};

TEST_F(QuickGameTest, AnRPKButtonRunsItsActionsInOrderAndNoneWhenItHasNone) {
  Start();
  auto* recorder = shell.root->AddComponent<Recorder>();
  auto* button = Clickable<RPKButton>(shell.root.get(), "Configured");
  // B is added before A, so the expected order cannot come from sorting or from the order of
  // declaration.
  button->OnClick.AddPersistentCall(recorder, "B");
  button->OnClick.AddPersistentCall(recorder, "A");
  Clickable<RPKButton>(shell.root.get(), "Empty");
  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("Configured")), "");
  ASSERT_EQ(engine::ui::Click(engine::GameObject::Find("Empty")), "");
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"B", "A"}));
}

TEST_F(QuickGameTest, APressThatMovesIsASwipeNotAClickOfAnRPKButton) {
  Start();
  auto* recorder = shell.root->AddComponent<Recorder>();
  auto* button = Clickable<RPKButton>(shell.root.get(), "Ad");
  button->OnClick.AddPersistentCall(recorder, "A");
  // Large enough for the moves below. At one unit to a pixel the button reaches 150 to each side
  // and 100 up and down from its centre, and the farthest offsets are 90 and 60.
  static_cast<engine::RectTransform*>(button->transform())->SetSizeDelta({300, 200});
  // The queued pointer events need an event system to turn them into presses and clicks.
  engine::EventSystem::Ensure();
  const engine::Vector2 at =
      engine::ui::ScreenRect(static_cast<engine::RectTransform*>(button->transform())).center();
  // Moves in pixels, every one of them ending over the button.
  struct Case {
    const char* name;
    // Offsets from the point of the press, not from the move before. The swipe up and back ends 2
    // pixels from its start and still is no click, so what counts is how far the finger went, not
    // where it is lifted. A tremble of about 5 pixels is forgiven.
    std::vector<engine::Vector2> moves;
    bool clicks;
  } cases[] = {
      {"a tap", {}, true},
      {"a finger that trembles", {{3, -2}, {5, 1}}, true},
      {"a swipe across", {{40, 0}, {90, 0}}, false},
      {"a swipe up and back", {{0, 60}, {0, 2}}, false},
  };
  for (auto& c : cases) {
    // The recorder is shared by the cases, so a click left from the case before would be counted
    // again.
    recorder->calls.clear();
    auto& input = engine.input();
    input.Queue({engine::InputEvent::Kind::PointerDown, at});
    // A frame for each event, so that the moves are seen one after another and not merged into the
    // last position.
    engine.Step();
    engine::Vector2 last = at;
    for (engine::Vector2 by : c.moves) {
      last = at + by;
      input.Queue({engine::InputEvent::Kind::PointerMove, last});
      engine.Step();
    }
    input.Queue({engine::InputEvent::Kind::PointerUp, last});
    engine.Step();
    EXPECT_EQ(recorder->calls.size(), c.clicks ? 1u : 0u) << c.name;
  }
}

}  // namespace
