/*
 * Checks how three layers of host calls behave: which method and texts reach the host, in what
 * order, and what happens when a call fails. Each layer has its own answer to a failure, which is
 * silence, a log line or an exception. The tests read the host's recorded calls and the captured
 * log, both of which the fixture supplies. The counted calls also depend on the settings store,
 * where their count is kept under the caller's key. The last test covers the manager object itself
 * across scene loads.
 */
#include <gtest/gtest.h>

#include "host/calls/ADController.h"
#include "host/calls/ADManager.h"
#include "host/calls/ZelkADManager.h"
#include "tests/host/HostFixture.h"

namespace {

class HostCalls : public HostFixture {};

TEST_F(HostCalls, FailuresAreLoggedByTheNumberOfTextsPassed) {
  // With these methods gone from the host's profile, each call below must fail and leave one line.
  Without({"ShowADOnFinish", "SetEmail", "charSelect", "ShowVideo"});
  ZelkADManager::ShowADOnFinish();
  ZelkADManager::ShowAD("SetEmail", "Zelk_EmailManager");
  ZelkADManager::ShowAD("charSelect", "a", "b");
  // The last text is empty but still counts as passed, so the logged signature has three
  // parameters.
  ZelkADManager::ShowAD("ShowVideo", "Zelk_RewardManager", "RewardCallBack", "");
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "接口：ShowADOnFinish()没有实现",
                "接口：SetEmail(String GameObjectName)没有实现",
                "接口：charSelect(String GameObjectName,String Method)没有实现",
                "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现",
            }));
}

TEST_F(HostCalls, WithoutAnyActivityEveryLayerKeepsItsPolicy) {
  // From here on no call can succeed. The order below matters, as the log must still be empty
  // after the first layer and hold exactly one line after the second.
  engine::HostBridge::SetActivity(nullptr);
  EXPECT_NO_THROW(ADManager::ShowADOnPlay());
  EXPECT_TRUE(log.Lines().empty()) << "the static facade swallows failures silently";
  ZelkADManager::ShowOPPO();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"接口：ShowOPPO()没有实现"}));
  auto* c = engine::GameObject::Create("ads")->AddComponent<ADController>();
  EXPECT_THROW(c->ShowADOnPlay(), engine::NoHostActivity);
  EXPECT_EQ(log.Lines().back(), "ShowADOnPlay") << "the controller logs before it calls";
  // Now an activity exists but lacks the method, which is a different failure with its own
  // exception type.
  Without({"ShowADOnAnyWhere"});
  engine::HostBridge::SetActivity(activity());
  EXPECT_THROW(c->ShowADOnAnyWhere(), engine::NoSuchHostMethod);
}

TEST_F(HostCalls, PassExactlyTheGivenTextsInOrder) {
  // The name on this side is not the one the host sees: this call arrives as ShowTestChaPing, and
  // ShowOV arrives as two separate calls.
  ZelkADManager::ShowTestTable();
  ZelkADManager::ShowOV();
  ADManager::ShowVideo("obj");
  ADManager::ShowVideo("obj", "M");
  ADManager::ShowAD("ShowVideo", "obj", "M", "v");
  ADManager::SetMorGame("Zelk_MoreGameManager");
  EXPECT_EQ(CallsMade(), (std::vector<std::string>{
                             "ShowTestChaPing()", "ShowOPPO()", "ShowVIVO()", "ShowVideo(\"obj\")",
                             "ShowVideo(\"obj\", \"M\")", "ShowVideo(\"obj\", \"M\", \"v\")",
                             "SetMorGame(\"Zelk_MoreGameManager\")"}));
}

// With clickNum 2, calls 1 and 2 are only counted and call 3 fires and starts the count again,
// which gives 3, 6 and 9. With 0 every call fires.
TEST_F(HostCalls, CountedPairFiresOnEveryClickNumPlusOnethCallAndKeepsItsCount) {
  struct Case {
    int clickNum;
    std::vector<int> firingCalls;
  } cases[] = {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {2, {3, 6, 9}}};
  for (auto& c : cases) {
    // A key for each case keeps the second case from starting with the first one's count.
    std::string key = "ov" + std::to_string(c.clickNum);
    std::vector<int> fired;
    for (int call = 1; call <= 9; ++call) {
      // Emptied before each call, so that what is found afterwards belongs to this call alone.
      host->TakeCalls();
      ZelkADManager::ShowOV(key, c.clickNum);
      auto made = CallsMade();
      if (!made.empty()) {
        EXPECT_EQ(made, (std::vector<std::string>{"ShowOPPO()", "ShowVIVO()"}));
        fired.push_back(call);
      }
    }
    EXPECT_EQ(fired, c.firingCalls) << "clickNum " << c.clickNum;
  }
}

TEST_F(HostCalls, CountedPairCountSurvivesARestartOfTheStore) {
  // The process number in the name keeps test runs at the same time out of each other's files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lr-ov-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::PlayerPrefs::SetStore(engine::SettingsStore::Open(dir / "prefs.sqlite3"));
  ZelkADManager::ShowOV("click", 2);
  ZelkADManager::ShowOV("click", 2);
  // Lets go of the first store before the same file is opened again, so the count of 2 has to come
  // from the file.
  engine::PlayerPrefs::SetStore(nullptr);
  engine::PlayerPrefs::SetStore(engine::SettingsStore::Open(dir / "prefs.sqlite3"));
  host->TakeCalls();
  ZelkADManager::ShowOV("click", 2);
  EXPECT_EQ(CallsMade(), (std::vector<std::string>{"ShowOPPO()", "ShowVIVO()"}));
  // Firing writes the count back to zero, so the next round starts afresh.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("click"), 0);
  // The store is replaced before its directory is deleted, so that the file is no longer in use.
  engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
  std::filesystem::remove_all(dir);
}

TEST_F(HostCalls, ASecondManagerInALaterSceneRemovesItself) {
  engine::SceneManager::Register("one", 1, [] {
    auto* go = engine::GameObject::Create("Zelk_ADManager");
    go->AddComponent<ZelkADManager>();
    // Keeps the first manager alive into the second scene, where it meets the copy.
    engine::DontDestroyOnLoad(go);
  });
  engine::SceneManager::Register("two", 2, [] {
    engine::GameObject::Create("Zelk_ADManager")->AddComponent<ZelkADManager>();
  });
  engine::SceneManager::LoadScene("one");
  engine.Step();
  ZelkADManager* first = ZelkADManager::_instance.get();
  ASSERT_NE(first, nullptr);
  engine::SceneManager::LoadScene("two");
  // Gives the load and the removal of the copy time to finish before the objects are counted.
  engine.RunFrames(2);
  EXPECT_EQ(ZelkADManager::_instance.get(), first);
  int managers = 0;
  for (auto* o : engine.AllSceneObjects())
    if (o->GetComponent<ZelkADManager>()) ++managers;
  EXPECT_EQ(managers, 1);
}

}  // namespace
