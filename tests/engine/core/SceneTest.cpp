/*
 * Checks scene loading through SceneManager: by name or build number, at once or in the
 * background. The fixture registers two scenes, each building one root object with a Recorder, so
 * a test can ask for a load, step the engine and then read the journal and look objects up by
 * name. A load takes effect in a Step after the request, not inside the call. The journal and the
 * loaded event are reached through static functions, so each test starts with a cleared journal,
 * and handlers are removed before the locals they capture go away.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::SceneManager;

namespace {

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    test::journal().clear();
    // The arguments are the name, the build number, the function that fills the scene, and the
    // seconds a background load takes.
    SceneManager::Register(
        "menu", 1, [] { GameObject::Create("MenuRoot")->AddComponent<test::Recorder>("menu"); },
        0.5);
    SceneManager::Register(
        "main", 2, [] { GameObject::Create("RunRoot")->AddComponent<test::Recorder>("main"); },
        0.5);
  }
  Engine engine;
};

TEST_F(Scenes, BackgroundLoadReportsProgressThenActivatesAtTheEndOfAFrame) {
  auto op = SceneManager::LoadSceneAsync(1);
  ASSERT_NE(op, nullptr);
  std::vector<float> seen;
  // The limit of 200 frames makes a load that never finishes fail the check below instead of
  // hanging the test.
  while (!op->isDone() && seen.size() < 200) {
    engine.Step();
    seen.push_back(op->progress());
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  // 0.5 s at 60 frames a second: about 30 frames, progress rising and never above 0.9 before.
  EXPECT_NEAR(static_cast<double>(seen.size()), 30, 2);
  // Stops one short of the end: the last sample is the finished 1.0, which may exceed 0.9 but must
  // not be lower than the one before it.
  for (size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_LE(seen[i], 0.9f);
    EXPECT_LE(seen[i], seen[i + 1]);
  }
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "menu");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(Scenes, LoadedEventComesAfterWakingAndBeforeStarting) {
  std::vector<std::string> atEvent;
  auto token = SceneManager::sceneLoaded().Add([&](engine::Scene* s) {
    // Copied inside the handler, because the same Step may go on to add later entries. That Start
    // is absent from the copy shows the event comes before it.
    atEvent = test::journal();
    EXPECT_TRUE(s->isLoaded());
  });
  SceneManager::LoadScene("menu");
  engine.Step();
  EXPECT_EQ(atEvent, (std::vector<std::string>{"menu.Awake", "menu.OnEnable"}));
  SceneManager::sceneLoaded().Remove(token);
}

TEST_F(Scenes, BackgroundLoadByBuildNumberRaisesTheLoadedEventOnceItIsDone) {
  std::shared_ptr<engine::AsyncOperation> op;
  std::vector<std::string> raisedFor;
  // A value no progress can have, so an event that was never raised cannot pass for one.
  float progressAtEvent = -1;
  bool doneAtEvent = false;
  // The handler reads op through a reference, and op is set only when LoadSceneAsync returns; an
  // event raised inside that call would find it null.
  auto token = SceneManager::sceneLoaded().Add([&](engine::Scene* s) {
    raisedFor.push_back(s->name() + "#" + std::to_string(s->buildIndex()));
    progressAtEvent = op->progress();
    doneAtEvent = op->isDone();
  });
  op = SceneManager::LoadSceneAsync(2);
  ASSERT_NE(op, nullptr);
  for (int frames = 0; !op->isDone() && frames < 200; ++frames) {
    EXPECT_TRUE(raisedFor.empty()) << "raised at progress " << op->progress();
    engine.Step();
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(raisedFor, (std::vector<std::string>{"main#2"}));
  EXPECT_FLOAT_EQ(progressAtEvent, 1.f);
  EXPECT_TRUE(doneAtEvent);
  // 40 frames outlast the 30 or so that a load takes, so a second report would have had time to
  // appear.
  engine.RunFrames(40);
  EXPECT_EQ(raisedFor.size(), 1u) << "a finished load is not reported again";
  SceneManager::sceneLoaded().Remove(token);
}

TEST_F(Scenes, LoadingReplacesTheSceneButKeepsKeptObjects) {
  SceneManager::LoadScene("menu");
  engine.Step();
  auto* keeper = GameObject::Create("Keeper");
  auto* child = GameObject::Create("KeeperChild", keeper->transform());
  // Only the parent is marked; the child is expected to survive the load along with it.
  engine::DontDestroyOnLoad(keeper);
  // A Ref reads as false once its object is destroyed, where a plain pointer could not be tested
  // after the load.
  Ref<GameObject> menuRoot(GameObject::Find("MenuRoot"));
  ASSERT_TRUE(menuRoot);
  SceneManager::LoadScene("main");
  engine.Step();
  EXPECT_FALSE(menuRoot);
  EXPECT_EQ(test::EntriesOf("menu").back(), "OnDestroy");
  EXPECT_NE(GameObject::Find("RunRoot"), nullptr);
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
  EXPECT_EQ(GameObject::Find("Keeper/KeeperChild"), child);
  auto all = engine.AllSceneObjects();
  EXPECT_NE(std::find(all.begin(), all.end(), child), all.end());
}

// A manager of which one is enough, placed by every scene that needs it: each scene's copy
// wakes with the scene; only one stays registered.
class OneOf : public engine::Behaviour {
 public:
  static inline Ref<OneOf> instance;
  bool acrossLoads = false;
  void Awake() override {
    acrossLoads ? engine::KeepFirstAcrossLoads(instance, this) : engine::KeepFirst(instance, this);
  }
};

TEST_F(Scenes, TheFirstManagerIsKeptAndALaterCopyRemovesItsOwnObject) {
  for (bool acrossLoads : {false, true}) {
    // The instance is static and outlives each pass, so it is emptied before the next mode is
    // tried.
    OneOf::instance = nullptr;
    auto place = [&](const char* name) {
      auto* go = GameObject::Create(name);
      // The object is inactive while the component is added, which holds Awake back until
      // acrossLoads is set. Otherwise Awake would read the default false and take the KeepFirst
      // branch in both passes.
      go->SetActive(false);
      go->AddComponent<OneOf>()->acrossLoads = acrossLoads;
      go->SetActive(true);
      return Ref<GameObject>(go);
    };
    SceneManager::LoadScene("menu");
    engine.Step();
    Ref<GameObject> first = place("First");
    Ref<GameObject> second = place("Second");
    engine.Step();
    EXPECT_EQ(OneOf::instance.get(), first->GetComponent<OneOf>()) << acrossLoads;
    EXPECT_FALSE(second) << "a later copy destroys its own object";
    // With acrossLoads false, First goes with the menu scene and Next takes its place; with true,
    // First survives and Next destroys its own object.
    SceneManager::LoadScene("main");
    engine.Step();
    EXPECT_EQ(bool(first), acrossLoads) << "kept across the load only when asked";
    // With the first one gone, the next copy registers itself.
    Ref<GameObject> next = place("Next");
    engine.Step();
    EXPECT_EQ(bool(next), !acrossLoads);
    // Just one of the two is alive here. It is destroyed, and the Step lets that take effect, so
    // that no manager reaches the next pass.
    if (first) engine::Destroy(first.get());
    if (next) engine::Destroy(next.get());
    engine.Step();
  }
}

TEST_F(Scenes, UnknownScenesAreRefusedWithALogLine) {
  engine::ScopedLogCapture log;
  SceneManager::LoadScene("nowhere");
  EXPECT_EQ(SceneManager::LoadSceneAsync(9), nullptr);
  engine.Step();
  EXPECT_TRUE(log.Contains("no scene named \"nowhere\""));
  EXPECT_TRUE(log.Contains("build number 9"));
}

}  // namespace
