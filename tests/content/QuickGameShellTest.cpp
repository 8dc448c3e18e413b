// The quick-game build's shell as its content places it in the game's scenes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/quickgame/QuickGameContent.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/host/QuickGame.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/AuthoredCalls.h"
#include "quickgame/RPKButton.h"
#include "quickgame/Zelk_RPK_ADManager.h"
#include "run/ResetRunState.h"
#include "sim/DesktopQuickGame.h"

namespace {

using engine::GameObject;
using M = Zelk_RPK_ADManager;

// Runs the game's scenes with the quick-game additions against a desktop runtime and an in-memory
// preference store, so nothing saved on the machine affects a test. The manager pointer, the
// runtime and the native ad are static and must be cleared between tests.
class QuickGameShell : public ::testing::Test {
 protected:
  QuickGameShell() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    ResetRunState();
    M::instance = nullptr;
    engine::QuickGame::SetRuntime(runtime);
    content::RegisterAll();
    content::RegisterQuickGame();
  }
  // The static runtime pointer is cleared here because the fixture's own runtime goes away right
  // after this body.
  ~QuickGameShell() override {
    engine::QuickGame::SetRuntime(nullptr);
    M::NativeAD = nullptr;
    ResetRunState();
  }
  void Load(const char* scene) {
    engine::SceneManager::LoadScene(scene);
    engine.Step();
    engine.Step();
  }
  // Returns every object of that name, hidden ones included, so tests can count duplicates;
  // callers that want only visible ones filter the result.
  static std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* go : engine::Engine::Get().AllSceneObjects())
      if (go->name() == name) out.push_back(go);
    return out;
  }

  engine::Engine engine;
  std::shared_ptr<sim::DesktopQuickGame> runtime = std::make_shared<sim::DesktopQuickGame>();
};

TEST_F(QuickGameShell, EveryButtonOfTheShellAndTheMenuRowReachesItsOperation) {
  Load("menu");
  std::vector<std::string> problems;
  std::set<std::string> reached;
  // Sorts a call by whether its target and operation resolve. The operation is not run, so
  // checking a button has no side effects.
  auto note = [&](const GameObject* at, const engine::PersistentCall& call) {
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
    // An RPKButton keeps its calls in its own OnClick list, so these are gathered in a second pass
    // beside the authored calls of the controls.
    for (RPKButton* b : go->GetComponentsInChildren<RPKButton>(true))
      for (int i = 0; i < b->OnClick.GetPersistentEventCount(); ++i)
        note(b->gameObject(), b->OnClick.GetPersistentCall(i));
  }
  // Comparing with an empty list prints all broken buttons in one failure instead of stopping at
  // the first.
  EXPECT_EQ(problems, std::vector<std::string>{});
  // A button that is absent causes no problem entry above, so the operations that must be
  // reachable are also named one by one.
  for (const char* op :
       {"Zelk_RPK_ADManager.OnPrivacy_Confirm", "Zelk_RPK_ADManager.OnPrivacy_Reject",
        "Zelk_RPK_ADManager.OnNativeClosed", "Zelk_RPK_ADManager.OnNativeADClicked",
        "Zelk_RPK_ADManager.OnNativeDownloadButton", "QuickGameActions.Login",
        "QuickGameActions.WatchVideo", "QuickGameActions.ShowNativeAd"})
    EXPECT_TRUE(reached.count(op)) << op;
  // The host build's clean-data button of the menu's settings shares the name; this build
  // hides it, so the row's is the one shown.
  for (const char* name : {"Zelk_LogOutButton", "Zelk_PrivacyPolicyButton"}) {
    std::vector<GameObject*> shown = Named(name);
    std::erase_if(shown, [](GameObject* go) { return !go->activeInHierarchy(); });
    ASSERT_EQ(shown.size(), 1u) << name;
    EXPECT_EQ(shown.front()->transform()->root()->gameObject()->name(), "RPK_MenuBar") << name;
  }
}

TEST_F(QuickGameShell, TheFirstManagerStaysThroughEverySceneAndTheMenuRowComesWithTheMenu) {
  Load("menu");
  M* first = M::instance.get();
  ASSERT_NE(first, nullptr);
  // Going menu, main, menu, main covers both leaving the menu and returning to it, when a second
  // manager could appear.
  for (const char* scene : {"main", "menu", "main"}) {
    Load(scene);
    EXPECT_EQ(M::instance.get(), first) << scene;
    EXPECT_EQ(Named("Zelk_RPK_ADManager").size(), 1u) << scene;
    // The row belongs to the menu scene and goes with it, one in the menu and none in the run,
    // while the manager must stay the same object throughout.
    EXPECT_EQ(Named("RPK_MenuBar").size(), std::string(scene) == "menu" ? 1u : 0u) << scene;
  }
}

}  // namespace
