// The button binder as a player meets it: controls of a loaded scene, tapped through the UI's
// pointer path, each tap turned into the host calls of the control's registry roles.
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "host/binding/ShowADManager.h"
#include "tests/host/ShellFixture.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

// A control that takes taps: a rectangle with an image and the control on it.
template <class Control>
Control* MakeControl(const std::string& name, GameObject* parent = nullptr) {
  // Without a parent the control becomes a root object. The image gives the tap something to hit.
  // Callers get the control back and reach the object through gameObject().
  GameObject* go = GameObject::CreateUI(name, parent ? parent->transform() : nullptr);
  go->AddComponent<engine::Image>();
  return go->AddComponent<Control>();
}

// The scene builders call this for the binder they need. The object is created without a name, as
// no test here looks it up; they go through ShowADManager::_instance.
void PlaceBinder() { GameObject::Create()->AddComponent<ShowADManager>()->EditorDefaults(); }

// The helpers work on the registry in ZelkADManager::_ADList, which is process-wide. The base
// fixture empties it before and after each test.
class ButtonBinder : public ShellFixture {
 protected:
  // The registry with the name in each of the roles.
  static void List(const std::string& name, const std::vector<ADType>& roles) {
    for (ADType r : roles) ZelkADManager::_ADList.list(r).Add(name);
  }
  // Collects the roles in the order of the registry's lists, so expectations must name them in
  // that order too. A name entered twice in one list gives its role twice, which is how a
  // duplicate entry would be noticed.
  static std::vector<ADType> RolesOf(const std::string& name) {
    std::vector<ADType> out;
    for (const BtnList& l : ZelkADManager::_ADList.按钮列表)
      for (const std::string& n : l.按钮列表)
        if (n == name) out.push_back(l.adType());
    return out;
  }
};

// Each row sets the registry, holds its keys, taps once and then checks both the calls and the
// registry. A key pair has to change the roles before the calls are chosen: for B12 the same tap
// that adds the store role already calls both store ads.
TEST_F(ButtonBinder, EachClickCallsTheAdsOfItsRolesAndKeyPairsReclassifyTheSameClick) {
  using T = ADType;
  // The clicked and the listed name differ in one row only: "play" is tapped while "Play" is
  // registered. No list matches, so the tap is treated as unlisted and the entry stays as it was.
  struct Case {
    const char* what;
    std::string clicked;
    std::string listed;  // the name as the registry holds it
    std::vector<T> roles;
    std::vector<KeyCode> held;
    // Exact order matters. Store ads come first, then the general call; the game control role
    // replaces that general call with ShowADOnPlay, as for B7.
    std::vector<std::string> calls;
    std::vector<T> rolesAfter;
  } cases[] = {
      {"in no list", "B0", "B0", {}, {}, {"ShowADOnAnyWhere"}, {}},
      {"both store ads",
       "B1",
       "B1",
       {T::OV都弹广告按钮},
       {},
       {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"},
       {T::OV都弹广告按钮}},
      {"OPPO",
       "B2",
       "B2",
       {T::OPPO广告的按钮},
       {},
       {"ShowOPPO", "ShowADOnAnyWhere"},
       {T::OPPO广告的按钮}},
      {"VIVO",
       "B3",
       "B3",
       {T::VIVO广告的按钮},
       {},
       {"ShowVIVO", "ShowADOnAnyWhere"},
       {T::VIVO广告的按钮}},
      {"test native",
       "B4",
       "B4",
       {T::测试原生的按钮},
       {},
       {"ShowTestNative", "ShowADOnAnyWhere"},
       {T::测试原生的按钮}},
      {"test interstitial",
       "B5",
       "B5",
       {T::测试插屏的按钮},
       {},
       {"ShowTestChaPing", "ShowADOnAnyWhere"},
       {T::测试插屏的按钮}},
      {"game control and no ads",
       "B6",
       "B6",
       {T::游戏操作的按钮, T::不接广告的按钮},
       {},
       {"ShowADOnPlay"},
       {T::游戏操作的按钮, T::不接广告的按钮}},
      {"store ads and game control",
       "B7",
       "B7",
       {T::OV都弹广告按钮, T::游戏操作的按钮},
       {},
       {"ShowOPPO", "ShowVIVO", "ShowADOnPlay"},
       {T::OV都弹广告按钮, T::游戏操作的按钮}},
      {"rewarded only", "B8", "B8", {T::激励广告的按钮}, {}, {}, {T::激励广告的按钮}},
      {"no ads only", "B9", "B9", {T::不接广告的按钮}, {}, {}, {T::不接广告的按钮}},
      {"refresh", "B10", "B10", {T::更新列表的按钮}, {}, {"ShowADOnAnyWhere"}, {T::更新列表的按钮}},
      {"names compare exactly",
       "play",
       "Play",
       {T::不接广告的按钮},
       {},
       {"ShowADOnAnyWhere"},
       {T::不接广告的按钮}},
      {"A+N adds to both store ads",
       "B12",
       "B12",
       {},
       {KeyCode::A, KeyCode::N},
       {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"},
       {T::OV都弹广告按钮}},
      {"A+N on a listed name adds no second entry",
       "B13",
       "B13",
       {T::OV都弹广告按钮},
       {KeyCode::A, KeyCode::N},
       {"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"},
       {T::OV都弹广告按钮}},
      {"T+P adds to game control",
       "B14",
       "B14",
       {},
       {KeyCode::T, KeyCode::P},
       {"ShowADOnPlay"},
       {T::游戏操作的按钮}},
      {"H+D adds to no ads", "B15", "B15", {}, {KeyCode::H, KeyCode::D}, {}, {T::不接广告的按钮}},
      {"T+D removes from every list",
       "B16",
       "B16",
       {T::OV都弹广告按钮, T::激励广告的按钮},
       {KeyCode::T, KeyCode::D},
       {"ShowADOnAnyWhere"},
       {}},
      {"one key alone changes nothing", "B17", "B17", {}, {KeyCode::A}, {"ShowADOnAnyWhere"}, {}},
  };
  // All buttons are bound here, while the registry is still empty. The roles are entered later,
  // row by row, so they must be looked up at the tap and not when the listener is added.
  Open("binder", [&] {
    PlaceBinder();
    for (const Case& c : cases) MakeControl<engine::Button>(c.clicked);
  });
  for (const Case& c : cases) {
    // Clears what the row before left in the registry, including roles its key pair added.
    ShellFixture::Reset();
    List(c.listed, c.roles);
    for (KeyCode k : c.held) Key(k, true);
    // Holding keys has already run frames. Whatever the host received so far is dropped, so that
    // only the tap is measured.
    host->TakeCalls();
    Tap(c.clicked);
    EXPECT_EQ(Methods(), c.calls) << c.what;
    EXPECT_EQ(RolesOf(c.listed), c.rolesAfter) << c.what;
    // Keys left down would form pairs with the next row's keys. T from the game control row and D
    // from the row after it would together remove the name from every list.
    for (KeyCode k : c.held) Key(k, false);
  }
  EXPECT_TRUE(log.Contains("更新列表")) << "the refresh button schedules a refresh";
}

TEST_F(ButtonBinder, AToggleSwitchedOffCountsAsAClickJustLikeSwitchedOn) {
  Open("toggles", [] {
    PlaceBinder();
    MakeControl<engine::Toggle>("Switch");
  });
  // Drops the calls made while the scene opened.
  host->TakeCalls();
  Tap("Switch");
  EXPECT_TRUE(GameObject::Find("Switch")->GetComponent<engine::Toggle>()->isOn());
  Tap("Switch");
  EXPECT_FALSE(GameObject::Find("Switch")->GetComponent<engine::Toggle>()->isOn());
  // One call for each of the two taps, in whichever direction the toggle went.
  EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowADOnAnyWhere", "ShowADOnAnyWhere"}));
}

TEST_F(ButtonBinder, InactiveAndKeptControlsAreBoundOnceEvenAfterLaterScenes) {
  Open("first", [] {
    PlaceBinder();
    MakeControl<engine::Button>("Hidden")->gameObject()->SetActive(false);
    GameObject* kept = GameObject::CreateUI("KeptCanvas");
    // Keeping the root canvas keeps the button below it as well.
    engine::DontDestroyOnLoad(kept);
    MakeControl<engine::Button>("Kept", kept);
  });
  // Two more scenes: each one's pass sees the kept button again.
  Open("second", [] {});
  Open("third", [] {});
  // The hidden button went away with its scene. The kept one was met by three passes, and a pass
  // that did not recognise it would have made this number grow.
  EXPECT_EQ(ShowADManager::_instance->_allButton.size(), 1u) << "the kept button, in the list";
  host->TakeCalls();
  Tap("Kept");
  // A listener added again by each pass would give three calls for this one tap.
  EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowADOnAnyWhere"}));

  Open("hidden", [] {
    PlaceBinder();
    MakeControl<engine::Button>("Hidden")->gameObject()->SetActive(false);
  });
  engine::GameObject* hidden = nullptr;
  // The button is still inactive, so it is picked out of the engine's list of all scene objects.
  for (GameObject* go : engine.AllSceneObjects())
    if (go->name() == "Hidden") hidden = go;
  ASSERT_NE(hidden, nullptr);
  // It becomes active only after the pass, and no refresh is asked for. The call below can
  // therefore come only from a listener added while it was inactive.
  hidden->SetActive(true);
  host->TakeCalls();
  Tap(hidden);
  EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowADOnAnyWhere"}));
}

TEST_F(ButtonBinder, ControlsMadeAfterThePassWaitForARefresh) {
  Open("late", [] { PlaceBinder(); });
  // Made outside the builder, when the scene's pass is already over.
  MakeControl<engine::Button>("Late");
  engine.Step();
  host->TakeCalls();
  Tap("Late");
  EXPECT_EQ(Methods(), std::vector<std::string>{}) << "no listener before the refresh";
  ShowADManager::RefreshBtnList();
  // Stops short of the full second; together with the 0.2 below, 1.1 seconds have passed and the
  // refresh has run.
  engine.RunGameSeconds(0.9);
  Tap("Late");
  EXPECT_EQ(Methods(), std::vector<std::string>{}) << "the refresh waits a second";
  engine.RunGameSeconds(0.2);
  Tap("Late");
  EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowADOnAnyWhere"}));
}

TEST_F(ButtonBinder, ASceneIsCheckedEveryHalfSecondUntilLoadedAndBoundOnce) {
  // The binder wakes while its scene is still being loaded: it binds nothing yet and asks
  // again half a second later; the loaded scene is bound when the engine reports it.
  struct Seen {
    // Both fields start with the opposite of what is expected, so a probe that never woke would
    // fail the checks instead of passing them.
    size_t bound = 99;
    bool loaded = true;
  } seen;
  class Probe : public engine::Behaviour {
   public:
    Seen* seen = nullptr;
    // Uses seen, which the builder sets only after AddComponent has returned. That works because
    // objects made by a builder wake after it, not inside the AddComponent call. The binder is
    // placed first, so its instance is there to be read.
    void Awake() override {
      seen->bound = ShowADManager::_instance->_allButton.size();
      seen->loaded = engine::SceneManager::GetActiveScene()->isLoaded();
    }
  };
  Open("loading", [&] {
    PlaceBinder();
    MakeControl<engine::Button>("Early");
    GameObject::Create("Probe")->AddComponent<Probe>()->seen = &seen;
  });
  EXPECT_FALSE(seen.loaded);
  EXPECT_EQ(seen.bound, 0u) << "nothing is bound while the scene loads";
  ASSERT_TRUE(ShowADManager::_instance);
  // The check asked for at wake is still pending although the scene has been bound in the
  // meantime.
  EXPECT_TRUE(ShowADManager::_instance->IsInvoking("isNewScene"));
  EXPECT_EQ(ShowADManager::_instance->_allButton.size(), 1u);
  // Long enough for two half-second intervals, so a check that kept repeating would push the count
  // past three.
  engine.RunGameSeconds(1.2);
  auto lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "检测场景加载是否完成"), 3)
      << "at wake, at the loaded event and half a second later";
  // The late check finds the scene already handled and must not report it a second time.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "新场景已加载，场景名字loading"), 1);
  EXPECT_FALSE(ShowADManager::_instance->IsInvoking("isNewScene"));
}

}  // namespace
