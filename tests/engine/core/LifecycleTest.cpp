/*
 * Checks the order in which the engine calls a behaviour's lifecycle methods, for scene objects,
 * for objects made at run time and across switching on and off. The behaviours write each call
 * into the shared journal, which the fixture clears before each test. The tests change an object,
 * step the engine and compare the journal with the expected order. Awake and OnEnable are written
 * inside the call that activates an object, while Start waits for the next step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using engine::Engine;
using engine::GameObject;
using test::EntriesOf;
using test::journal;
using test::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }
  // Gives the position of the first matching entry. A missing entry fails the test without
  // stopping it, and the journal's size is returned, which is greater than any real position.
  size_t IndexOf(const std::string& entry) {
    auto it = std::find(journal().begin(), journal().end(), entry);
    EXPECT_NE(it, journal().end()) << entry;
    return static_cast<size_t>(it - journal().begin());
  }
  Engine engine;
};

TEST_F(Lifecycle, SceneObjectsWakeTogetherThenStartTogetherBeforeAnyUpdate) {
  engine::SceneManager::Register("s", 0, [] {
    auto* a = GameObject::Create("A");
    // Values set after AddComponent are what a scene file would hold: Awake must see them.
    a->AddComponent<Recorder>()->label = "a";
    auto* b = GameObject::Create("B");
    b->AddComponent<Recorder>()->label = "b";
    auto* c = GameObject::Create("C", b->transform());
    c->AddComponent<Recorder>()->label = "c";
    // The recorder is already on C here, but the objects of a loading scene wake only after this
    // callback has built them, so switching C off now still keeps it asleep.
    c->SetActive(false);
  });
  engine::SceneManager::LoadScene("s");
  engine.Step();  // the load happens at the end of this frame
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  engine.RunFrames(2);
  // The later Start is compared with the earlier Update, so both recorders must have started
  // before either one updates.
  size_t lastStart = std::max(IndexOf("a.Start"), IndexOf("b.Start"));
  size_t firstUpdate = std::min(IndexOf("a.Update"), IndexOf("b.Update"));
  EXPECT_LT(lastStart, firstUpdate);
  EXPECT_LT(IndexOf("a.Start"), IndexOf("b.Start"));  // start order follows scene order
  EXPECT_TRUE(EntriesOf("c").empty()) << "an inactive object does not wake";

  GameObject::Find("B")->transform()->Find("C")->gameObject()->SetActive(true);
  EXPECT_EQ(EntriesOf("c"), (std::vector<std::string>{"Awake", "OnEnable"}));
  engine.Step();
  auto c = EntriesOf("c");
  ASSERT_GE(c.size(), 4u);
  EXPECT_EQ(c[2], "Start");
}

TEST_F(Lifecycle, ComponentsAddedAtRunTimeWakeAtOnceAndStartNextFrame) {
  auto* go = GameObject::Create("runtime");
  go->AddComponent<Recorder>("r");
  EXPECT_EQ(EntriesOf("r"), (std::vector<std::string>{"Awake", "OnEnable"}));
  engine.Step();
  auto r = EntriesOf("r");
  // Awake, OnEnable and Start make three entries; the fourth shows that the first step call came
  // in the same frame as Start.
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[2], "Start");
  EXPECT_EQ(std::count(r.begin(), r.end(), "Start"), 1);
  engine.RunFrames(3);
  r = EntriesOf("r");
  EXPECT_EQ(std::count(r.begin(), r.end(), "Start"), 1) << "Start runs once";
}

TEST_F(Lifecycle, DisabledBehaviourWakesButStartsOnlyWhenEnabled) {
  auto* go = GameObject::Create("x");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>("r");
  // Object and behaviour are both off now. Switching on the object alone runs Awake, while
  // OnEnable and Start also need the behaviour to be enabled.
  r->SetEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(EntriesOf("r"), (std::vector<std::string>{"Awake"}));
  engine.RunFrames(2);
  EXPECT_EQ(EntriesOf("r"), (std::vector<std::string>{"Awake"}));
  r->SetEnabled(true);
  engine.Step();
  auto e = EntriesOf("r");
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e[1], "OnEnable");
  EXPECT_EQ(e[2], "Start");
  r->SetEnabled(false);
  // Counted after OnDisable was written, so any growth over the next frames would be a step call.
  size_t before = EntriesOf("r").size();
  engine.RunFrames(3);
  EXPECT_EQ(EntriesOf("r").size(), before) << "a disabled behaviour gets no steps";
  EXPECT_EQ(EntriesOf("r").back(), "OnDisable");
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheWholeSubtree) {
  auto* parent = GameObject::Create("p");
  parent->AddComponent<Recorder>("p");
  auto* child = GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>("c");
  engine.Step();
  journal().clear();
  parent->SetActive(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is left alone, which is why switching the parent on again also brings the
  // child back.
  EXPECT_TRUE(child->activeSelf());
  journal().clear();
  parent->SetActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

// Writes which phase of the frame it is in, from the steps and from waiting routines.
class PhaseProbe : public engine::Behaviour {
 public:
  void FixedUpdate() override { journal().push_back("fixed"); }
  void Update() override { journal().push_back("update"); }
  void LateUpdate() override { journal().push_back("late"); }
  engine::Routine NextFrames() {
    for (;;) {
      co_await engine::NextFrame();
      journal().push_back("routine");
    }
  }
  // Started from Start, this routine can write in that same frame, because the frame's end is
  // still ahead, while NextFrames first writes one frame later. The test clears the journal after
  // the first step so that it compares a frame in which both take part.
  engine::Routine EndOfFrames() {
    for (;;) {
      co_await engine::WaitForEndOfFrame();
      journal().push_back("end-of-frame");
    }
  }
  void Start() override {
    StartRoutine(NextFrames());
    StartRoutine(EndOfFrames());
  }
};

TEST_F(Lifecycle, FramePhasesRunInTheDocumentedOrder) {
  // A test frame is 1/60 s long, so an equal fixed step gives one "fixed" entry per frame. With a
  // step of 0.02 s some frames would have none.
  Engine::Get().time().fixedDeltaTime = 1.f / 60.f;  // one fixed step per frame
  GameObject::Create("probe")->AddComponent<PhaseProbe>();
  engine.Step();  // starts the routines
  journal().clear();
  engine.Step();
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"fixed", "update", "routine", "late", "end-of-frame"}));
}

}  // namespace
