// The pause and tip panels of the shell's overlay, as its editor-time defaults build them.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "host/panels/Zelk_PausePanelController.h"
#include "host/panels/Zelk_PausePanelManager.h"
#include "tests/host/ShellFixture.h"

namespace {

using engine::GameObject;
using M = Zelk_PausePanelManager;

class PausePanels : public ShellFixture {
 protected:
  // Builds the overlay inside Open's scene callback and hands back the manager made there. The
  // timed flag is assigned after EditorDefaults, so the defaults cannot overwrite the value a test
  // asks for.
  M* Place(bool timed = false) {
    M* made = nullptr;
    Open("overlay", [&] {
      made = GameObject::CreateUI("Overlay")->AddComponent<M>();
      made->EditorDefaults();
      made->定时提示 = timed;
    });
    return made;
  }
  // The true argument makes the search include inactive objects. Both panels start hidden, so
  // without it the captions could not be read before a tip is shown.
  static engine::Button* TipButton(M& m) {
    return m.TipPanel->GetComponentInChildren<engine::Button>(true);
  }
  static engine::Button* ContinueButton(M& m) {
    return m.PausePanel->GetComponentInChildren<engine::Button>(true);
  }
  static std::string Caption(engine::Button* b) {
    return b->GetComponentInChildren<engine::Text>(true)->text();
  }
};

// A component that takes the parked callback.
class Receiver : public engine::Behaviour {
 public:
  // Stays empty until Granted runs, so a test can tell "not called yet" from a delivered value.
  std::string got;
  void Granted(const std::string& value) { got = value; }
  LANERUNNER_OPERATIONS(Receiver, Granted)
};

TEST_F(PausePanels, TheEditorDefaultsBuildTheNamedOverlayTheHostReliesOn) {
  M* m = Place();
  EXPECT_EQ(m->gameObject()->name(), "Zelk_PausePanelManager");
  EXPECT_EQ(m->PausePanel->name(), "Zelk_PausePanel");
  EXPECT_EQ(Caption(TipButton(*m)), "好的");
  EXPECT_EQ(Caption(ContinueButton(*m)), "继续游戏");
  EXPECT_FALSE(m->TipPanel->activeSelf());
  EXPECT_FALSE(m->PausePanel->activeSelf());
  // The host reaches the tip by a message to the object's name.
  engine.PostHostMessage({"Zelk_PausePanelManager", "ShowTip", "来自宿主"});
  // The posted message is acted on during a step, so the panel is looked at only afterwards.
  engine.Step();
  EXPECT_TRUE(m->TipPanel->activeSelf());
  EXPECT_EQ(m->TipPanelText->text(), "来自宿主");
}

TEST_F(PausePanels, TimedRemindersComeAfter45SecondsThenEvery30AndNotWhileACallbackIsParked) {
  M* m = Place(true);
  // Each pair of waits brackets one due time: 44.8 and 45.2 seconds lie around the first reminder
  // at 45, and 74.8 and 75.2 around the second at 45 + 30 = 75.
  engine.RunGameSeconds(44.8);
  EXPECT_FALSE(m->TipPanel->activeSelf());
  engine.RunGameSeconds(0.4);
  EXPECT_TRUE(m->TipPanel->activeSelf());
  EXPECT_EQ(m->TipPanelText->text(), "健康游戏提醒：请合理安排游戏时间。");
  // Hidden by hand, since a panel left open would make the next reminder impossible to see.
  m->TipPanel->SetActive(false);
  engine.RunGameSeconds(29.6);
  EXPECT_FALSE(m->TipPanel->activeSelf());
  engine.RunGameSeconds(0.4);
  EXPECT_TRUE(m->TipPanel->activeSelf()) << "75 seconds in";

  GameObject* shop = GameObject::Create("Shop");
  m->ShowTip(shop, "Granted", "1", "领取奖励");
  m->TipPanel->SetActive(false);
  // Runs from about 75.2 to 105.4 seconds, past the reminder due at 105, which must not reopen the
  // panel while the callback is parked.
  engine.RunGameSeconds(30.2);
  EXPECT_FALSE(m->TipPanel->activeSelf()) << "a parked callback keeps the reminder away";
  EXPECT_TRUE(m->IsInvoking("ShowTip")) << "but its timer runs on";
}

TEST_F(PausePanels, ALockedTipButtonCountsDownInRealSecondsAndThenTakesPresses) {
  M* m = Place();
  m->ShowTip("请稍候", 3);
  engine::Button* b = TipButton(*m);
  struct Step {
    double after;  // real seconds since the tip
    const char* caption;
    bool interactable;
  } steps[] = {{0, "好的(3)", false},
               {1.05, "好的(2)", false},
               {2.05, "好的(1)", false},
               {3.05, "好的", true}};
  double elapsed = 0;
  engine::Time::SetTimeScale(0);  // the lock counts real time, also while game time stands still
  for (const Step& s : steps) {
    // Waits only the difference to the next row: 0, then 1.05, then 1 and 1 seconds. The extra
    // 0.05 puts each check just past a whole second, when the caption has already changed.
    RealSeconds(s.after - elapsed);
    elapsed = s.after;
    EXPECT_EQ(Caption(b), s.caption) << s.after;
    EXPECT_EQ(b->interactable(), s.interactable) << s.after;
  }
  EXPECT_EQ(m->TipPanelText->text(), "请稍候");
}

TEST_F(PausePanels, ConfirmingPausesWithTheStoreAdsAndContinueWorksOnlyAfterTwoSeconds) {
  M* m = Place();
  m->宣传图 = {engine::Sprite::Create(engine::Texture2D::Solid("promo", {1, 0, 0, 1}))};
  m->ShowTip("休息一下");
  // Empties the record of host calls, so the list compared below holds just what confirming
  // causes.
  host->TakeCalls();
  Tap(TipButton(*m)->gameObject());
  EXPECT_FALSE(m->TipPanel->activeSelf());
  EXPECT_TRUE(m->PausePanel->activeSelf());
  EXPECT_EQ(m->PausePanel->GetComponent<engine::Image>()->sprite(), m->宣传图[0]);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO"}));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // Game time stands still here, so the lock has to run on real time. The two waits, 1.9 and then
  // 2.1 seconds in total, lie on either side of its end.
  RealSeconds(1.9);
  // Click returns a non-empty text when the press is not taken. It is used in place of Tap because
  // this press is meant to fail.
  EXPECT_NE(engine::ui::Click(ContinueButton(*m)->gameObject()), "") << "locked for 2 seconds";
  EXPECT_TRUE(m->PausePanel->activeSelf());
  RealSeconds(0.2);
  Tap(ContinueButton(*m)->gameObject());
  EXPECT_FALSE(m->PausePanel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(PausePanels, AParkedCallbackRenamesItsObjectUntilContinueAndArrivesATenthLater) {
  M* m = Place();
  GameObject* shop = GameObject::Create("Shop");
  auto* receiver = shop->AddComponent<Receiver>();
  m->ShowTip(shop, "Granted", "42", "领取成功");
  // The object carries the suffixed name for as long as its callback is parked, and gets its own
  // name back on delivery.
  EXPECT_EQ(shop->name(), "Shop_Dravo");
  EXPECT_TRUE(
      log.Contains("Shop(Shop_Dravo)的 Granted 方法调用了弹窗.\n值为：42 ,提示信息为： 领取成功"));
  m->ShowTip("别的提示");
  EXPECT_EQ(m->TipPanelText->text(), "领取成功") << "a parked callback keeps its tip";
  Tap(TipButton(*m)->gameObject());
  RealSeconds(2.1);
  Tap(ContinueButton(*m)->gameObject());
  EXPECT_EQ(receiver->got, "") << "not yet";
  EXPECT_EQ(shop->name(), "Shop_Dravo");
  // Continuing has set the time scale back to 1, so game time moves again. 0.15 seconds is just
  // enough to pass the tenth of a second the delivery waits.
  engine.RunGameSeconds(0.15);
  EXPECT_EQ(receiver->got, "42");
  EXPECT_EQ(shop->name(), "Shop");
  EXPECT_TRUE(log.Contains("CallBack：Granted42Shop"));
  // An empty pending name marks that nothing is parked, which is what lets the next plain tip
  // replace the text.
  EXPECT_EQ(M::pendingName, "");
  m->ShowTip("之后的提示");
  EXPECT_EQ(m->TipPanelText->text(), "之后的提示");
}

TEST_F(PausePanels, ACallbackWhoseObjectIsGoneOrHiddenIsDroppedAndLaterTipsShowAgain) {
  M* m = Place();
  // Both rounds use the same manager, so the second also shows that the dropped callback of the
  // first left nothing behind.
  for (bool destroy : {true, false}) {
    GameObject* shop = GameObject::Create("Shop");
    auto* receiver = shop->AddComponent<Receiver>();
    m->ShowTip(shop, "Granted", "7", "提示");
    if (destroy)
      engine::Destroy(shop);
    else
      shop->SetActive(false);
    engine.Step();
    // Called directly, to reach the delivery without going through the two buttons and their
    // locks.
    m->CallBack();
    // After the destroying round the shop and receiver pointers no longer refer to live objects,
    // so they are read only when the shop was merely hidden.
    if (!destroy) {
      EXPECT_EQ(receiver->got, "") << "a hidden object gets no message";
      EXPECT_EQ(shop->name(), "Shop") << "but its own name back";
    }
    EXPECT_EQ(M::pendingName, "");
    // The parked tip opened the panel itself. Closing it first makes sure that the later check
    // sees the new tip open it.
    m->TipPanel->SetActive(false);
    m->ShowTip("下一条");
    EXPECT_TRUE(m->TipPanel->activeSelf());
  }
}

}  // namespace
