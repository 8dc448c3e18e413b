// The quick-game build's shell as its content places it in the game's scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/quickgame/QuickGameContent.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/host/QuickGame.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/AuthoredCalls.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Interaction.h"
#include "progress/ProtectedPrefs.h"
#include "quickgame/RPKButton.h"
#include "quickgame/Zelk_RPK_ADManager.h"
#include "run/ResetRunState.h"
#include "sim/DesktopQuickGame.h"
#include "tests/quickgame/QuickGameFixture.h"

namespace {

using engine::GameObject;
using M = Zelk_RPK_ADManager;

// Runs the scenes on in-memory settings with a desktop runtime installed. The runtime is not given
// to the engine's DesktopQuickGameClock here; QuickGameMenu does that for the tests that need
// answers.
class QuickGameShell : public ::testing::Test {
 protected:
  QuickGameShell() {
    // The in-memory store goes in first, so the resets and the scenes that follow work on it and
    // not on settings left by another test.
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    ResetRunState();
    qgtest::ResetManagerState();
    engine::QuickGame::SetRuntime(runtime);
    content::RegisterAll();
    content::RegisterQuickGame();
  }
  ~QuickGameShell() override {
    // The runtime pointer and the manager's state are global and would reach the next test. They
    // are cleared in the body, while the engine and runtime members still exist.
    engine::QuickGame::SetRuntime(nullptr);
    qgtest::ResetManagerState();
    ResetRunState();
  }
  void Load(const char* scene) {
    engine::SceneManager::LoadScene(scene);
    // Two steps let what the components do in their first frame take effect before a test looks.
    engine.Step();
    engine.Step();
  }
  // Returns every match, inactive ones included, because the tests count copies: one manager, and
  // one menu row or none.
  static std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* go : engine::Engine::Get().AllSceneObjects())
      if (go->name() == name) out.push_back(go);
    return out;
  }

  engine::Engine engine;
  std::shared_ptr<sim::DesktopQuickGame> runtime = std::make_shared<sim::DesktopQuickGame>();
};

// Collects each call wired to a button under the two roots, then checks two things: that none
// fails to resolve, and that the listed operations are among those reached. Further operations are
// allowed.
TEST_F(QuickGameShell, EveryButtonOfTheShellAndTheMenuRowReachesItsOperation) {
  Load("menu");
  std::vector<std::string> problems;
  std::set<std::string> reached;
  auto note = [&](const GameObject* at, const engine::PersistentCall& call) {
    // An empty reason means the call resolved, and only then is its target dereferenced to form a
    // name such as "QuickGameActions.Login".
    std::string why = engine::UnresolvedReason(call);
    if (why.empty())
      reached.insert(std::string(call.target->className()) + "." + call.operation);
    else
      problems.push_back(at->name() + ": " + why);
  };
  for (const char* root : {"Zelk_RPK_ADManager", "RPK_MenuBar"}) {
    ASSERT_EQ(Named(root).size(), 1u) << root;
    GameObject* go = Named(root).front();
    for (const engine::AuthoredCall& c : engine::AuthoredCallsBelow(go))
      note(c.control->gameObject(), *c.call);
    // RPKButton holds its calls in its own OnClick event, so these are walked separately. Passing
    // true takes in buttons that are inactive at this point.
    for (RPKButton* b : go->GetComponentsInChildren<RPKButton>(true))
      for (int i = 0; i < b->OnClick.GetPersistentEventCount(); ++i)
        note(b->gameObject(), b->OnClick.GetPersistentCall(i));
  }
  // Comparing with an empty list prints every unresolved call in one failure.
  EXPECT_EQ(problems, std::vector<std::string>{});
  for (const char* op :
       {"Zelk_RPK_ADManager.OnPrivacy_Confirm", "Zelk_RPK_ADManager.OnPrivacy_Reject",
        "Zelk_RPK_ADManager.OnNativeClosed", "Zelk_RPK_ADManager.OnNativeADClicked",
        "Zelk_RPK_ADManager.OnNativeDownloadButton", "QuickGameActions.Login",
        "QuickGameActions.ShowNativeAd"})
    EXPECT_TRUE(reached.count(op)) << op;
  // The host build's clean-data button of the menu's settings shares the name; this build
  // hides it, so the row's is the one shown.
  for (const char* name : {"Zelk_LogOutButton", "Zelk_PrivacyPolicyButton"}) {
    std::vector<GameObject*> shown = Named(name);
    std::erase_if(shown, [](GameObject* go) { return !go->activeInHierarchy(); });
    ASSERT_EQ(shown.size(), 1u) << name;
    EXPECT_EQ(shown.front()->transform()->parent()->gameObject()->name(), "RPK_MenuBar") << name;
  }
}

// What a press at the centre of the object would land on: the object that takes it.
GameObject* PressedAt(const char* name) {
  // Null means either that no active object has this name or that nothing at its centre takes a
  // press.
  GameObject* go = GameObject::Find(name);
  if (!go) return nullptr;
  // The raycast goes through the whole screen, so the result can be another object that lies on
  // top. Callers compare it with the object they named.
  const auto rect = engine::ui::ScreenRect(static_cast<engine::RectTransform*>(go->transform()));
  return engine::EventSystem::FindPointerHandler(
      engine::ui::Raycast(rect.center()).gameObject.get());
}

TEST_F(QuickGameShell, TheFirstManagerStaysThroughEverySceneAndTheMenuRowComesWithTheMenu) {
  Load("menu");
  // The address is kept to prove identity: a replacement manager with the same state would still
  // fail. The count below is needed as well, since the instance could stay the same while a second
  // copy sits in the scene.
  M* first = M::instance.get();
  ASSERT_NE(first, nullptr);
  for (const char* scene : {"main", "menu", "main"}) {
    Load(scene);
    EXPECT_EQ(M::instance.get(), first) << scene;
    EXPECT_EQ(Named("Zelk_RPK_ADManager").size(), 1u) << scene;
    EXPECT_EQ(Named("RPK_MenuBar").size(), std::string(scene) == "menu" ? 1u : 0u) << scene;
  }
}

// The menu with the runtime answering, its privacy panel agreed to.
class QuickGameMenu : public QuickGameShell {
 protected:
  // The base has already registered everything. Giving the clock the runtime must come before the
  // frames below, during which its answers arrive.
  QuickGameMenu() {
    engine.module<sim::DesktopQuickGameClock>().SetRuntime(runtime);
    Load("menu");
    engine::ui::Click(GameObject::Find("ReadingFinishToggle"));
    engine::ui::Click(GameObject::Find("AgreeButton"));
    engine.RunFrames(320);  // the rewarded ad is created, the splash is over
    // Drops the calls made during start-up, so that a test's first Calls() holds only what the
    // test caused.
    runtime->TakeCalls();
    EXPECT_EQ(PressedAt("PlayButton"), GameObject::Find("PlayButton")) << "nothing over the menu";
  }
  // Taking the calls also empties the record, so each use returns the method names since the
  // previous one, in order.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (auto& c : runtime->TakeCalls()) out.push_back(c.method);
    return out;
  }
  // A failed ASSERT leaves only this helper, and the test goes on. No step is run here, so a test
  // must run frames itself before it checks anything that takes time.
  void Click(const char* name) { ASSERT_EQ(engine::ui::Click(GameObject::Find(name)), "") << name; }
};

TEST_F(QuickGameMenu, TheButtonRowLiesUnderEveryPanelTheMenuOpensOverIt) {
  // The button must take its own press before any panel opens, or the checks in the loop would
  // prove nothing about the panels.
  ASSERT_EQ(PressedAt("RPK_LoginButton"), GameObject::Find("RPK_LoginButton"));
  for (const char* opener : {"GiftPackButton", "MissionsButton"}) {
    ASSERT_EQ(engine::ui::Click(GameObject::Find(opener)), "") << opener;
    engine.Step();
    // Hidden with the home panel, or covered by the panel, which takes the press.
    if (GameObject* login = GameObject::Find("RPK_LoginButton")) {
      EXPECT_NE(PressedAt("RPK_LoginButton"), login) << opener;
    }
    // The next opener starts from a fresh menu, without the panel opened in this pass.
    Load("menu");
  }
}

TEST_F(QuickGameMenu, TheStockButtonsPayThroughTheRuntimesRewardedVideo) {
  const struct {
    const char* button;
    const ProtectedKey& key;
    int units;
  } stocks[] = {{"MagnetButton", saved::m_LvL, 5},
                {"ShoesButton", saved::b_LvL, 5},
                {"CoverButton", saved::k_LvL, 5},
                {"LampButton", saved::mLamp, 10}};
  // The settings start empty and each button has its own key, so the stock equals the units of one
  // video: 5, or 10 for the lamp. Calls() empties the record in each pass, so the display call
  // found belongs to this button.
  for (auto& s : stocks) {
    Click(s.button);
    engine.RunFrames(150);  // loaded, shown, watched to the end
    EXPECT_EQ(ProtectedPrefs::GetInt(s.key), s.units) << s.button;
    const std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "RTOnRewardDisplay"), calls.end()) << s.button;
  }
  EXPECT_EQ(GameObject::Find("MagnetCount")->GetComponent<engine::Text>()->text(), "拥有数量:5");
}

TEST_F(QuickGameMenu, TheShopAndTheGiftPackSellForAVideoWatchedToTheEnd) {
  Click("ShopButton");
  Click("CharButton");
  Click("RightArrow");
  engine.Step();
  Click("BuyButton");
  engine.RunFrames(150);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Character2), 1) << "the second character, bought";
  // Reloading the menu leaves the shop, so the gift pack starts from the home panel.
  Load("menu");
  Click("GiftPackButton");
  Click("BuyGiftButton");
  EXPECT_TRUE(GameObject::Find("GiftPanel")) << "up until the video has paid";
  engine.RunFrames(150);
  // The pack gives 5 of each stock, the lamp included, although the lamp's own button pays 10.
  for (const ProtectedKey* key : {&saved::mLamp, &saved::m_LvL, &saved::b_LvL, &saved::k_LvL})
    EXPECT_EQ(ProtectedPrefs::GetInt(*key), 5) << key->key;
  EXPECT_FALSE(GameObject::Find("GiftPanel"));
}

TEST_F(QuickGameMenu, QuitAsksTheRuntimeToEndTheGameAndTheHostsOwnControlsAreHidden) {
  Click("QuitButton");
  // The whole list is compared, so any other call made by the press fails too.
  EXPECT_EQ(Calls(), std::vector<std::string>{"exitApplication"});
  engine.RunFrames(30);
  EXPECT_TRUE(engine.quitRequested()) << "the platform ends a game that asked to leave";
  for (const char* name : {"FeedbackButton", "MoreGameButton", "SettingPanel"})
    EXPECT_EQ(GameObject::Find(name), nullptr) << name << " is shown";
}

TEST_F(QuickGameMenu, TheNativeAdTakesEveryPressWhileItIsUpAndASceneChangeClosesIt) {
  Click("RPK_NativeButton");
  engine.RunFrames(60);
  ASSERT_TRUE(GameObject::Find("NativeADPanel"));
  // Null is expected, not the ad panel: the press is stopped without any object handling it.
  for (const char* under : {"PlayButton", "RPK_LoginButton", "QuitButton", "ShopButton"})
    EXPECT_EQ(PressedAt(under), nullptr) << under << " takes a press through the ad";
  std::vector<std::string> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RTOnNativeShow"), 1);
  // Three more presses while the ad is up must not report another show. The earlier report was
  // already taken out of the record.
  for (int i = 0; i < 3; ++i) Click("RPK_NativeButton");
  calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RTOnNativeShow"), 0)
      << "the ad on show is reported once";
  Load("main");
  EXPECT_FALSE(GameObject::Find("NativeADPanel")) << "not over the run";
}

}  // namespace
