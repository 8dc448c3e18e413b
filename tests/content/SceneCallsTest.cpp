// Every call a control of the game's scenes and templates is bound to names an operation its
// target has. A misspelt name would otherwise only log a line when a player presses the control.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ui/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/AuthoredCalls.h"
#include "engine/ui/Toggle.h"
#include "progress/Menu.h"
#include "run/ResetRunState.h"
#include "tests/sim/HostedTest.h"

namespace {

using engine::GameObject;

std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (const engine::Transform* p = go->transform()->parent(); p; p = p->parent())
    path = p->gameObject()->name() + "/" + path;
  return path;
}

class SceneCalls : public simtest::HostedTest {
 protected:
  SceneCalls() {
    ResetRunState();
    content::RegisterAll();
  }
  ~SceneCalls() override { ResetRunState(); }

  // One line for each authored call below the roots that would not reach its operation; the
  // ones that would are added to `reached` as "Class.operation".
  static void Check(const std::string& where, const std::vector<GameObject*>& roots,
                    std::vector<std::string>& problems, std::set<std::string>& reached) {
    for (const GameObject* root : roots) {
      for (const engine::AuthoredCall& c : engine::AuthoredCallsBelow(root)) {
        std::string why = engine::UnresolvedReason(*c.call);
        if (why.empty())
          reached.insert(std::string(c.call->target->className()) + "." + c.call->operation);
        else
          problems.push_back(where + ": " + PathOf(c.control->gameObject()) + " " +
                             std::string(c.control->className()) + "." + std::string(c.event) +
                             ": " + why);
      }
    }
  }
  static std::vector<GameObject*> LoadedRoots() {
    std::vector<GameObject*> out;
    for (engine::Scene* s : engine::SceneManager::LoadedScenes())
      out.insert(out.end(), s->rootObjects().begin(), s->rootObjects().end());
    return out;
  }
  // Loads the scene and checks what it holds once its objects have woken.
  void CheckScene(const std::string& name, std::vector<std::string>& problems,
                  std::set<std::string>& reached) {
    engine::SceneManager::LoadScene(name);
    engine.Step();
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), name);
    Check("scene \"" + name + "\"", LoadedRoots(), problems, reached);
  }

  engine::Engine engine;
};

TEST_F(SceneCalls, EveryRegisteredSceneAndTemplateBindsOnlyOperationsThatExist) {
  std::vector<std::string> problems;
  std::set<std::string> reached;
  for (const std::string& scene : engine::SceneManager::RegisteredScenes())
    CheckScene(scene, problems, reached);
  for (const std::string& name : engine::Resources::TemplateNames())
    Check("template \"" + name + "\"", {engine::Resources::LoadTemplate(name)}, problems, reached);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // The walk reached the controls of both game scenes.
  for (const char* op : {"Menu.Play", "Shops.BuyBtn", "GameControll.SaveLife", "itemAbsorb.CiTie",
                         "ActiveSwitch.Show"})
    EXPECT_TRUE(reached.count(op)) << op << " is bound in a shipped scene";
}

// The same check over a small scene with the faults it is there to catch.
TEST_F(SceneCalls, AMisspeltOperationOrAGoneTargetIsNamedWithItsControl) {
  engine::SceneManager::Register("misspelt", -1, [] {
    GameObject* canvas = content::ui::Canvas("Canvas", 0);
    auto* menu = GameObject::Create("Menu")->AddComponent<Menu>();
    content::ui::MakeButton(canvas, "PlayButton", {}, "", engine::Color::White(), menu, "Play");
    content::ui::MakeButton(canvas, "MisspeltButton", {}, "", engine::Color::White(), menu, "Plya");
    auto* toggle =
        GameObject::CreateUI("SoundToggle", canvas->transform())->AddComponent<engine::Toggle>();
    toggle->onValueChanged.AddPersistentDynamicCall(menu, "uMute");
    auto* gone = GameObject::Create("Gone")->AddComponent<Menu>();
    content::ui::MakeButton(canvas, "OrphanButton", {}, "", engine::Color::White(), gone, "Shop");
    engine::Destroy(gone->gameObject());
  });
  std::vector<std::string> problems;
  std::set<std::string> reached;
  CheckScene("misspelt", problems, reached);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "scene \"misspelt\": Canvas/MisspeltButton Button.onClick: Menu on "
                          "\"Menu\" has no operation Plya",
                          "scene \"misspelt\": Canvas/OrphanButton Button.onClick: the target of "
                          "Shop is gone",
                      }));
  EXPECT_EQ(reached, (std::set<std::string>{"Menu.Play", "Menu.uMute"}));
}

}  // namespace
