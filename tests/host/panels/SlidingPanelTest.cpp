// The shell's sliding panels: the test panel made from its template, a pop-out side panel, and
// the video icons' switch.
#include <gtest/gtest.h>

#include "content/shell/TestCanvas.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "host/panels/NativeTestManager.h"
#include "host/panels/PlayVideoIcon.h"
#include "host/panels/PopOutController.h"
#include "tests/host/ShellFixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class SlidingPanels : public ShellFixture {
 protected:
  // Registered in the constructor, so the template is known before a test body calls
  // ShowTestNative.
  SlidingPanels() { content::RegisterTestCanvas(); }
  static Vector2 SizeOf(const SlidingPanel& p) { return p._rect->sizeDelta(); }
};

TEST_F(SlidingPanels, TheTestPanelOpensToItsFullSizeInASecondAndAnOpenOneOnlyChangesItsText) {
  Open("empty", [] {});
  NativeTestManager::ShowTestNative("第一条");
  ASSERT_TRUE(NativeTestManager::instance);
  NativeTestManager& panel = *NativeTestManager::instance;
  engine.Step();
  // One step into the opening the width is still close to the shut 5, which shows that the panel
  // grows from there and does not jump to full size.
  EXPECT_LT(SizeOf(panel).x, 10.f);
  EXPECT_TRUE(panel.PanelInAnimal());
  // The animation lasts one second; the extra 0.02 lets the frame that finishes it run, after
  // which the size is exact. The full width is 5 + 87.5 = 92.5, while the height stays at 300.
  engine.RunGameSeconds(1.02);
  EXPECT_EQ(SizeOf(panel), (Vector2{92.5f, 300}));
  EXPECT_EQ(panel._infoText->text(), "第一条");

  NativeTestManager::ShowTestNative("第二条");
  engine.Step();
  EXPECT_FALSE(panel.PanelInAnimal()) << "an open panel does not animate again";
  EXPECT_EQ(SizeOf(panel), (Vector2{92.5f, 300}));
  EXPECT_EQ(panel._infoText->text(), "第二条");
  NativeTestManager::ShowTestNative();
  EXPECT_EQ(panel._infoText->text(), "原生广告测试") << "the text the template's panel carried";

  panel.ClosePanel();
  engine.RunGameSeconds(1.02);
  EXPECT_EQ(SizeOf(panel), (Vector2{5, 300}));
  // Made once: a later scene keeps the same panel.
  Open("later", [] {});
  NativeTestManager::ShowTestNative("第三条");
  // Compares addresses, not contents: a second panel with the same text would fail here.
  EXPECT_EQ(NativeTestManager::instance.get(), &panel);
}

// A horizontal side panel 5 wide at the right edge of a canvas, with its caption.
PopOutController* SidePanel(SlidingPanel::popDir direction = SlidingPanel::popDir::Horizontal) {
  GameObject* canvas = GameObject::CreateUI("Canvas");
  GameObject* go = GameObject::CreateUI("Side", canvas->transform());
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  // The shut size is 5 along the direction of travel and 300 across it, so the two directions
  // start as mirror images.
  rt->SetSizeDelta(direction == SlidingPanel::popDir::Horizontal ? Vector2{5, 300}
                                                                 : Vector2{300, 5});
  auto* p = go->AddComponent<PopOutController>();
  p->_popOutDirection = direction;
  // A straight line from 0 to 1 makes the size at a given moment easy to work out: after half a
  // second the width is 5 + 87.5 * 0.5 = 48.75.
  p->OpenCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  GameObject* caption = GameObject::CreateUI("Caption", go->transform());
  p->Btn_text = caption->AddComponent<engine::Text>();
  return p;
}

TEST_F(SlidingPanels, APopOutIgnoresItsToggleWhileAnimatingAndFollowsAnInterruptingRequest) {
  PopOutController* p = nullptr;
  Open("side", [&] { p = SidePanel(); });
  EXPECT_EQ(p->Btn_text->text(), "<");
  p->ChangePanelState();
  engine.RunGameSeconds(0.5);
  // The panel grows 87.5 a second, so a tolerance of 3 allows for about 0.03 seconds of frame
  // rounding.
  EXPECT_NEAR(SizeOf(*p).x, 5 + 87.5f * 0.5f, 3) << "half way along a linear curve";
  // Pressed half way through the opening. Had it counted, the panel would be on its way back to 5
  // when the 1.1 seconds are over.
  p->ChangePanelState();
  engine.RunGameSeconds(0.6);
  EXPECT_EQ(SizeOf(*p), (Vector2{92.5f, 300})) << "the toggle during the opening was ignored";
  EXPECT_EQ(p->Btn_text->text(), ">");

  p->ClosePanel();
  engine.RunGameSeconds(0.5);
  // OpenPanel takes effect during an animation, unlike ChangePanelState. The width restarts near 5
  // and does not carry on from the half-closed size, hence the check for less than 10 one step
  // later.
  p->OpenPanel();  // interrupts the closing: the opening starts from its beginning
  EXPECT_FALSE(p->PanelInCloseAnimal);
  engine.Step();
  EXPECT_LT(SizeOf(*p).x, 10.f);
  // The toggle is ignored during this second opening too, so the panel must still count as open
  // when the second has passed.
  p->ChangePanelState();
  engine.RunGameSeconds(1.02);
  EXPECT_TRUE(p->_openPanel);
  p->ChangePanelState();
  EXPECT_TRUE(p->PanelInCloseAnimal) << "once the opening ended, the toggle works again";
  engine.RunGameSeconds(1.02);
  EXPECT_EQ(SizeOf(*p), (Vector2{5, 300}));
  EXPECT_EQ(p->Btn_text->text(), "<");
}

TEST_F(SlidingPanels, AVerticalPopOutShutsToItsOwnHeight) {
  PopOutController* p = nullptr;
  Open("side", [&] { p = SidePanel(SlidingPanel::popDir::Vertical); });
  engine.Step();
  EXPECT_EQ(SizeOf(*p), (Vector2{300, 5}));
  p->OpenPanel();
  engine.RunGameSeconds(1.02);
  // Only the height has grown, by the same 87.5 as a horizontal panel's width; the 300 across is
  // untouched.
  EXPECT_EQ(SizeOf(*p), (Vector2{300, 92.5f}));
}

TEST_F(SlidingPanels, VideoIconsFollowTheSwitchWhileTheirObjectIsEnabled) {
  PlayVideoIcon::ShowVideoIcon(true);  // nobody listens: nothing happens
  GameObject *shown = nullptr, *asleep = nullptr;
  Open("icons", [&] {
    // The first pass fills shown and the second asleep. The tests keep these pointers because the
    // defaults give the holder another name, so "A" and "B" no longer find it.
    for (const char* name : {"A", "B"}) {
      GameObject* holder = GameObject::Create(name);
      GameObject::Create(std::string(name) + "Icon", holder->transform());
      holder->AddComponent<PlayVideoIcon>()->EditorDefaults();
      (shown ? asleep : shown) = holder;
    }
  });
  EXPECT_EQ(shown->name(), "Zelk_PlayVideoIconManager");
  GameObject* icon = shown->transform()->GetChild(0)->gameObject();
  GameObject* other = asleep->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(icon->activeSelf()) << "hidden from the start";
  // Switched off before the event is raised, so its icon must stay as it was while the other one
  // follows.
  asleep->SetActive(false);
  PlayVideoIcon::ShowVideoIcon(true);
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_FALSE(other->activeSelf()) << "a disabled switch does not follow";
  PlayVideoIcon::ShowVideoIcon(false);
  EXPECT_FALSE(icon->activeSelf());
}

}  // namespace
