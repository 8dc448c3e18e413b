// The shell as the game's scenes place it: the kept managers of the start scene under the names
// the host answers to, and a shipped registry that names only controls the game has.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "host/registry/ADList.h"
#include "progress/Menu.h"
#include "progress/Zelk_BgmManager.h"
#include "run/ResetRunState.h"
#include "sim/AdOverlay.h"
#include "tests/sim/HostedTest.h"

namespace {

using engine::GameObject;

// Loads the registered scenes in the order a player meets them, on an engine that lasts for one
// test, so objects kept from the start scene can be followed across loads.
class ShellPlacement : public simtest::HostedTest {
 protected:
  ShellPlacement() {
    ResetRunState();
    content::RegisterAll();
  }
  // Run state outlives the fixture, so it is reset on the way out as well as in; this body runs
  // before the engine member is destroyed.
  ~ShellPlacement() override { ResetRunState(); }
  void Load(const char* scene) {
    // The load takes effect within a step; the second step gives the new scene's objects a further
    // frame before anything is checked.
    engine::SceneManager::LoadScene(scene);
    engine.Step();
    engine.Step();
  }
  static size_t Named(const std::string& name) {
    size_t n = 0;
    // Adds 1 for each match instead of stopping at the first, so a duplicate shows as 2 and a lost
    // object as 0.
    for (GameObject* go : engine::Engine::Get().AllSceneObjects()) n += go->name() == name;
    return n;
  }
  engine::Engine engine;
};

TEST_F(ShellPlacement, TheStartSceneKeepsOneOfEachManagerThroughTheGamesScenes) {
  const char* kept[] = {"Zelk_ADManager",  "Zelk_RewardManager", "Zelk_PausePanelManager",
                        "Zelk_PausePanel", "Zelk_Canvas",        "Zelk_BGM Manager",
                        "Anti_addiction",  "BadWordTestManager"};
  Load("start");
  // The menu is visited twice because a scene that made its own manager beside the kept one would
  // show up as a second object.
  for (const char* scene : {"menu", "main", "menu"}) {
    Load(scene);
    for (const char* name : kept) EXPECT_EQ(Named(name), 1u) << name << " in " << scene;
  }
  for (const char* name : {"Zelk_EmailManager", "Zelk_MoreGameManager", "Zelk_PolicyManager",
                           "Zelk_LogOutButton", "Zelk_PlayVideoIconManager"})
    EXPECT_EQ(Named(name), 1u) << name << " on the menu";
}

TEST_F(ShellPlacement, TheShellsMusicIsTheMenusAndPausesForTheRunsOwn) {
  Load("start");
  ASSERT_TRUE(Zelk_BgmManager::instance);
  // The pointer is held across every load below, which works only because the manager and its
  // source are kept.
  engine::AudioSource* music = Zelk_BgmManager::instance->_aud.get();
  EXPECT_TRUE(music->isPlaying());
  struct Case {
    const char* scene;
    bool playing;
  } cases[] = {{"menu", true}, {"main", false}, {"menu", true}};
  for (const Case& c : cases) {
    Load(c.scene);
    EXPECT_EQ(music->isPlaying(), c.playing) << c.scene;
  }
  EXPECT_EQ(GameObject::Find("Menu")->GetComponent<Menu>()->bAudio.get(), music)
      << "the menu's sound switch works on the one music";
  // Raised on the menu, where the music is playing. The run's own pause and the return that
  // follows must not be taken as leave to start it again.
  Zelk_BgmManager::BGM_OFF.Raise();
  Load("main");
  Load("menu");
  EXPECT_FALSE(music->isPlaying()) << "switched off stays off after a run";
}

// The settings drawer's mail rows as the host's answer leaves them: a row goes with the control
// it was made for, so no empty strip and no caption without its number stay behind.
TEST_F(ShellPlacement, TheDrawersMailRowsGoWithTheirControls) {
  struct Case {
    const char* host;
    std::string setEmail;  // empty: the host lacks SetEmail
    bool mail, number;     // what the rows show
  } cases[] = {{"a mailbox", "10086", true, true},
               {"no mailbox (\"-1\")", "-1", false, false},
               {"without SetEmail (the label keeps its authored text)", "", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    sim::HostProfile profile = sim::HostProfile::Default();
    if (c.setEmail.empty())
      profile.methods.erase("SetEmail");
    else
      profile.setEmail = c.setEmail;
    host->SetProfile(profile);
    Load("menu");
    engine.RunFrames(3);  // the host's answers arrive
    auto shown = [](const char* name) {
      for (GameObject* go : engine::Engine::Get().AllSceneObjects())
        if (go->name() == name) return go->activeInHierarchy();
      ADD_FAILURE() << "no " << name;
      return false;
    };
    EXPECT_EQ(shown("Zelk_EmailManager"), c.mail);
    EXPECT_EQ(shown("ServiceMailStrip"), c.mail) << "the strip behind the mail label";
    EXPECT_EQ(shown("ServiceNumber"), c.number);
    EXPECT_EQ(shown("ServiceNumberCaption"), c.number) << "客服编号：";
  }
}

TEST_F(ShellPlacement, TheShippedRegistryNamesOnlyControlsOfTheGame) {
  // Gathered over all the scenes before anything is compared, since a registered name may belong
  // to a control of just one of them.
  std::set<std::string> controls;
  auto collect = [&] {
    for (GameObject* go : engine.AllSceneObjects())
      if (go->GetComponent<engine::Button>() || go->GetComponent<engine::Toggle>())
        controls.insert(go->name());
  };
  for (const char* scene : {"start", "menu"}) {
    Load(scene);
    collect();
  }
  // The feedback form makes its question rows when it opens.
  GameObject* form = nullptr;
  for (GameObject* go : engine.AllSceneObjects())
    if (go->name() == "FeedbackWindow") form = go;
  ASSERT_NE(form, nullptr);
  // Opened and stepped before collecting, otherwise the names of its rows would be reported as
  // unknown.
  form->SetActive(true);
  engine.Step();
  collect();
  Load("main");
  collect();
  // The desktop host's ad covers, which the shell must leave alone.
  engine.module<sim::AdOverlay>().Show(sim::AdOverlay::Kind::Video, "ShowVideo", 1);
  collect();

  ADList shipped = ADList::Load("btnManager");
  // Every stray name is gathered with its list, so one failure shows them all. The check runs one
  // way: a control absent from the registry is not reported.
  std::vector<std::string> unknown;
  for (const BtnList& list : shipped.按钮列表)
    for (const std::string& name : list.按钮列表)
      if (!controls.count(name)) unknown.push_back(list.name + ": " + name);
  EXPECT_EQ(unknown, std::vector<std::string>{});
}

}  // namespace
