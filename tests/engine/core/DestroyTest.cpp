/*
 * Checks when a destroy request takes effect and what is left afterwards. The tests build objects,
 * call Destroy and then advance the engine by steps, frames or game seconds. They look at Ref
 * handles and ids to see whether an object is still alive, and at the journal shared with Recorder
 * to see which callbacks ran. Handles are taken before the engine advances, because raw pointers
 * to destroyed objects must not be used after that.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using test::EntriesOf;
using test::journal;
using test::Recorder;

namespace {

class Destroying : public ::testing::Test {
 protected:
  // The journal lives outside the fixture, so entries from an earlier test would otherwise mix
  // with this one's.
  void SetUp() override { journal().clear(); }
  Engine engine;
};

// Destroys a target from inside its Update, then checks that it is still usable there.
class DestroysInUpdate : public engine::Behaviour {
 public:
  Ref<GameObject> target;
  bool sawTargetAfterDestroy = false;
  void Update() override {
    // The handle is empty before the test assigns it and again once the victim is gone, so later
    // updates do nothing.
    if (!target) return;
    engine::Destroy(target.get());
    // Kept in a flag because the test can only look after the step, when the target no longer
    // exists.
    sawTargetAfterDestroy = bool(target) && target->name() == "victim";
  }
};

TEST_F(Destroying, IsDeferredToTheEndOfTheStepAndHandlesReadEmptyAfterwards) {
  auto* victim = GameObject::Create("victim");
  victim->AddComponent<Recorder>("v");
  // Only the parent is ever passed to Destroy; the child hangs from its transform and must go with
  // it.
  auto* child = GameObject::Create("child", victim->transform());
  child->AddComponent<Recorder>("c");
  auto* killer = GameObject::Create("killer")->AddComponent<DestroysInUpdate>();
  killer->target = victim;
  Ref<GameObject> victimRef(victim), childRef(child);
  Ref<Recorder> childRecorder(child->GetComponent<Recorder>());

  engine.Step();
  EXPECT_TRUE(killer->sawTargetAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(childRecorder) << "components go with their object";
  EXPECT_EQ(GameObject::Find("victim"), nullptr);
  auto v = EntriesOf("v");
  auto c = EntriesOf("c");
  // Stops the test before size() - 2 could wrap around on a shorter list.
  ASSERT_GE(v.size(), 2u);
  EXPECT_EQ(v[v.size() - 2], "OnDisable");
  EXPECT_EQ(v.back(), "OnDestroy");
  EXPECT_EQ(c.back(), "OnDestroy");
}

TEST_F(Destroying, AfterADelayInGameTime) {
  auto* go = GameObject::Create("timed");
  Ref<GameObject> ref(go);
  engine::Destroy(go, 0.5);
  // 0.45 s is short of the 0.5 s delay; the further 0.1 s brings the total to 0.55 s, past it.
  engine.RunGameSeconds(0.45);
  EXPECT_TRUE(ref);
  engine.RunGameSeconds(0.1);
  EXPECT_FALSE(ref);

  auto* frozen = GameObject::Create("frozen");
  Ref<GameObject> frozenRef(frozen);
  engine::Destroy(frozen, 0.1);
  engine::Time::SetTimeScale(0);
  engine.RunFrames(60);
  EXPECT_TRUE(frozenRef) << "a delayed destroy waits for game time, which stands still";
  // Game time has to run again before the pending 0.1 s delay can elapse.
  engine::Time::SetTimeScale(1);
  engine.RunFrames(10);
  EXPECT_FALSE(frozenRef);
}

TEST_F(Destroying, AComponentAloneLeavesItsObject) {
  auto* go = GameObject::Create("host");
  auto* r = go->AddComponent<Recorder>("r");
  Ref<Recorder> ref(r);
  engine::Destroy(r);
  // Removal of a single component is deferred as well, so the handle holds until the step.
  EXPECT_TRUE(ref);
  engine.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(EntriesOf("r").back(), "OnDestroy");
}

TEST_F(Destroying, NeverWokenObjectsGetNoDestroyCallback) {
  auto* go = GameObject::Create("sleeper");
  // Deactivated before the component is added, so the Recorder never wakes; in the other order it
  // could log callbacks.
  go->SetActive(false);
  go->AddComponent<Recorder>("s");
  engine::Destroy(go);
  engine.Step();
  EXPECT_TRUE(EntriesOf("s").empty());
}

TEST_F(Destroying, HandleSlotsAreReusedWithoutResurrectingOldHandles) {
  Ref<GameObject> old(GameObject::Create("first"));
  // Copied out now, since the id cannot be read through the handle once that is empty.
  const engine::ObjectId id = old->id();
  EXPECT_TRUE(engine::IsAlive(id));
  engine::Destroy(old.get());
  EXPECT_TRUE(engine::IsAlive(id)) << "until the end of the step";
  engine.Step();
  ASSERT_FALSE(old);
  EXPECT_FALSE(engine::IsAlive(id));
  // New objects may take over the freed slot; the old handle and id must still read empty.
  std::vector<Ref<GameObject>> fresh;
  // Several objects, all kept in handles, give the freed slot a chance to be taken again.
  for (int i = 0; i < 8; ++i) fresh.emplace_back(GameObject::Create("n"));
  EXPECT_FALSE(old);
  EXPECT_FALSE(engine::IsAlive(id));
  EXPECT_FALSE(engine::IsAlive(engine::ObjectId{}));
  // The handle is tested first, so id() is not called through an empty one.
  for (auto& f : fresh) EXPECT_TRUE(f && engine::IsAlive(f->id()));
}

}  // namespace
