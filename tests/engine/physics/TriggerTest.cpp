/*
 * Checks when trigger contacts begin, last and end, and which side hears about it. Objects carry a
 * TriggerLog that records the events, the scene runs a number of fixed steps, and the recorded
 * sequence is compared with the expected one. The first overlapping step gives Enter, later ones
 * Stay, and the end of the contact gives Exit. Several tests change the world between steps or
 * from inside a callback, because that is where pending events and contact records can go stale.
 * World counts then show that nothing was left behind.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using engine::CharacterController;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;
using physics_test::PhysicsScene;
using physics_test::PhysicsTest;
using physics_test::Runs;
using physics_test::TriggerLog;

namespace {

// Moves its object by a fixed amount in every fixed step, before physics runs.
class Pusher : public engine::Behaviour {
 public:
  explicit Pusher(Vector3 perStep = {0, 0, 0}) : perStep(perStep) {}
  // The position is written directly and not through the body, so after n steps the object has
  // moved n times perStep.
  void FixedUpdate() override { transform()->SetPosition(transform()->position() + perStep); }
  Vector3 perStep;
};

// The Rigidbody makes this the moving side that a contact needs. The sphere itself is solid, so
// the other object has to be the trigger.
GameObject* Player(const std::string& name, const Vector3& position) {
  auto* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->AddComponent<Rigidbody>();
  go->AddComponent<SphereCollider>(0.5f);
  return go;
}

// Both sides must hear the same events in the same steps, each with the other's name.
TEST_F(PhysicsTest, EnterThenStayEveryStepThenExitReachBothSides) {
  // Starting at z = 0.1 keeps the edges off the step positions: from z = 0 the sphere's front
  // would land exactly on the coin's face in step 8.
  auto* player = Player("player", {0, 0, 0.1f});
  player->AddComponent<Pusher>(Vector3(0, 0, 0.25f));
  auto* playerLog = player->AddComponent<TriggerLog>(clock);
  auto* coin = Box("coin", {0, 0, 3}, {1, 1, 1}, true);
  auto* coinLog = coin->AddComponent<TriggerLog>(clock);

  // The run goes on four steps past the exit, so a stray event after it would break the
  // comparison.
  RunSteps(20);
  // The sphere front reaches z = 2.5 in step 8 (z = 2.1); its back leaves z = 3.5 after
  // step 15 (z = 3.85), so step 16 is the first without contact.
  auto expected = [](const std::string& other) {
    std::vector<TriggerLog::Entry> e{{"Enter", other, 8}};
    for (int step = 9; step <= 15; ++step) e.push_back({"Stay", other, step});
    e.push_back({"Exit", other, 16});
    return e;
  };
  EXPECT_EQ(playerLog->entries, expected("coin"));
  EXPECT_EQ(coinLog->entries, expected("player"));
  EXPECT_EQ(world().contactCount(), 0u);
}

// A contact needs at least one trigger, at least one collider with an enabled body, and no common
// body. Each row changes one of these conditions on the same two overlapping boxes.
TEST(TriggerPairs, ContactNeedsATriggerAndAMovingSideOfAnotherBody) {
  using Setup = std::function<void(GameObject * a, GameObject * b)>;
  // Boxes are created solid here, so a row turns one into a trigger after its collider already
  // exists.
  auto trigger = [](GameObject* go) { go->GetComponent<Collider>()->SetIsTrigger(true); };
  struct Case {
    const char* label;
    Setup setup;
    bool contact;
  } cases[] = {
      {"two static colliders, one a trigger", [&](GameObject*, GameObject* b) { trigger(b); },
       false},
      {"rigidbody and static trigger",
       [&](GameObject* a, GameObject* b) {
         a->AddComponent<Rigidbody>();
         trigger(b);
       },
       true},
      {"rigidbody trigger and static solid",
       [&](GameObject* a, GameObject*) {
         a->AddComponent<Rigidbody>();
         trigger(a);
       },
       true},
      {"rigidbody, both solid", [&](GameObject* a, GameObject*) { a->AddComponent<Rigidbody>(); },
       false},
      {"two rigidbodies, both triggers",
       [&](GameObject* a, GameObject* b) {
         a->AddComponent<Rigidbody>();
         b->AddComponent<Rigidbody>();
         trigger(a);
         trigger(b);
       },
       true},
      {"trigger under a moving parent and static solid",
       [&](GameObject* a, GameObject*) {
         // The trigger has no body of its own and counts as moving through its parent's.
         auto* parent = GameObject::Create("parent");
         parent->AddComponent<Rigidbody>();
         a->transform()->SetParent(parent->transform());
         trigger(a);
       },
       true},
      {"two colliders of one body",
       [&](GameObject* a, GameObject* b) {
         a->AddComponent<Rigidbody>();
         // Parenting b under a makes both colliders belong to a's body, so they stay silent
         // although they overlap and one is a trigger.
         b->transform()->SetParent(a->transform());
         trigger(b);
       },
       false},
      {"disabled rigidbody and static trigger",
       [&](GameObject* a, GameObject* b) {
         // A disabled body counts as no body at all, which leaves two static colliders.
         a->AddComponent<Rigidbody>()->SetEnabled(false);
         trigger(b);
       },
       false},
      {"rigidbody added after both colliders",
       [&](GameObject* a, GameObject* b) {
         trigger(b);
         // Here the colliders exist before the body does, so adding the body has to change how an
         // existing collider is treated.
         a->AddComponent<Rigidbody>();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh scene for each row keeps bodies, parents and contacts of earlier rows out of this
    // one.
    PhysicsScene scene;
    auto* a = PhysicsScene::Box("a", {0, 0, 0}, {1, 1, 1});
    // The boxes are 1 wide and 0.5 apart, so they overlap from the first step on.
    auto* b = PhysicsScene::Box("b", {0.5f, 0, 0}, {1, 1, 1});
    auto* logA = a->AddComponent<TriggerLog>();
    auto* logB = b->AddComponent<TriggerLog>();
    c.setup(a, b);
    scene.RunSteps(3);
    // Three steps give Enter, Stay, Stay, and Runs folds the repeats, so the row need not count
    // steps.
    std::vector<std::string> seen =
        c.contact ? std::vector<std::string>{"Enter", "Stay"} : std::vector<std::string>{};
    EXPECT_EQ(Runs(logA->Kinds()), seen);
    EXPECT_EQ(Runs(logB->Kinds()), seen);
  }
}

// However the coin leaves, the player must get exactly one Exit. The coin hears it too unless its
// whole object was deactivated, since its log is then inactive as well.
TEST(TriggerPairs, ContactEndsWithExitWhenOneSideLeavesTheWorld) {
  struct Case {
    const char* label;
    std::function<void(GameObject* coin)> leave;
    bool coinHearsExit;  // its object is still active
  } cases[] = {
      {"object deactivated", [](GameObject* coin) { coin->SetActive(false); }, false},
      {"collider disabled",
       [](GameObject* coin) { coin->GetComponent<Collider>()->SetEnabled(false); }, true},
      {"collider destroyed",
       [](GameObject* coin) { engine::Destroy(coin->GetComponent<Collider>()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PhysicsScene scene;
    auto* playerLog = Player("player", {0, 0, 0})->AddComponent<TriggerLog>();
    auto* coin = PhysicsScene::Box("coin", {0, 0, 0.5f}, {1, 1, 1}, true);
    auto* coinLog = coin->AddComponent<TriggerLog>();
    // Two steps bring the contact to its Stay phase, so what follows tests the end of an
    // established contact.
    scene.RunSteps(2);
    ASSERT_EQ(playerLog->Kinds(), (std::vector<std::string>{"Enter", "Stay"}));

    c.leave(coin);
    // Three steps and not one, so a repeated Exit would be noticed.
    scene.RunSteps(3);
    EXPECT_EQ(playerLog->Kinds(), (std::vector<std::string>{"Enter", "Stay", "Exit"}));
    EXPECT_EQ(coinLog->Kinds().back(), c.coinHearsExit ? "Exit" : "Stay");
    EXPECT_EQ(engine::Engine::Get().module<engine::PhysicsWorld>().contactCount(), 0u);
  }
}

// No step ever sees the coin missing, so comparing overlaps from step to step would report an
// unbroken contact. Leaving the world must end the old contact even so, and the first step
// afterwards brings a new Enter.
TEST_F(PhysicsTest, AReactivatedColliderStartsANewContact) {
  auto* playerLog = Player("player", {0, 0, 0})->AddComponent<TriggerLog>(clock);
  auto* coin = Box("coin", {0, 0, 0.5f}, {1, 1, 1}, true);
  RunSteps(2);
  coin->SetActive(false);
  coin->SetActive(true);  // back before the next step: the old contact still ends
  RunSteps(2);
  EXPECT_EQ(playerLog->Kinds(),
            (std::vector<std::string>{"Enter", "Stay", "Exit", "Enter", "Stay"}));
}

// Events go to whichever behaviours the object has at the time of delivery. One that joins during
// a contact gets no Enter of its own and starts with Stay.
TEST_F(PhysicsTest, BehavioursAddedOrDisabledDuringAContactHearItsLaterEvents) {
  auto* player = Player("player", {0, 0, 0});
  auto* first = player->AddComponent<TriggerLog>(clock);
  Box("coin", {0, 0, 0.5f}, {1, 1, 1}, true);
  RunSteps(2);
  auto* late = player->AddComponent<TriggerLog>(clock);
  first->SetEnabled(false);  // trigger events reach disabled behaviours too
  RunSteps(2);
  EXPECT_EQ(first->Kinds(), (std::vector<std::string>{"Enter", "Stay", "Stay", "Stay"}));
  EXPECT_EQ(late->Kinds(), (std::vector<std::string>{"Stay", "Stay"}));

  // The remaining log must still receive its fifth event once its neighbour has been destroyed.
  engine::Destroy(late);
  RunSteps(1);
  EXPECT_EQ(first->Kinds().size(), 5u);
}

// The player moves 0.5 per step and meets both coins in the same step. Both coins destroy
// themselves on Enter, yet the player must still get a complete Enter and Exit for each one.
TEST_F(PhysicsTest, DestroyingInACallbackEndsTheContactAtOnceAndSafely) {
  auto* player = Player("player", {0, 0, 0});
  player->AddComponent<Pusher>(Vector3(0, 0, 0.5f));
  auto* playerLog = player->AddComponent<TriggerLog>(clock);
  for (const char* name : {"coin1", "coin2"}) {
    auto* coin = Box(name, {0, 0, 2}, {0.5f, 0.5f, 0.5f}, true);
    auto* log = coin->AddComponent<TriggerLog>(clock);
    // Each reaction captures its own coin, so one coin's callback does not destroy the other.
    GameObject* self = coin;
    log->react = [self](const std::string& kind, Collider&) {
      // The check on the kind matters because an Exit may follow from the destruction itself.
      if (kind == "Enter") engine::Destroy(self);
    };
  }
  RunSteps(6);
  // The size is asserted first because the next line reads the first entry.
  ASSERT_EQ(playerLog->entries.size(), 4u);
  // The test ties the four events to one common step without fixing its number. The exits come
  // after both enters but still in that step.
  int step = playerLog->entries[0].step;
  EXPECT_EQ(playerLog->entries, (std::vector<TriggerLog::Entry>{{"Enter", "coin1", step},
                                                                {"Enter", "coin2", step},
                                                                {"Exit", "coin1", step},
                                                                {"Exit", "coin2", step}}));
  EXPECT_EQ(GameObject::Find("coin1"), nullptr);
  // Just the player's collider is left, so destroyed coins do not linger in the world.
  EXPECT_EQ(world().colliderCount(), 1u);
}

// The player overlaps both triggers from the start. The first trigger's callback removes the
// second before its Enter has gone out, so neither side of that pair may hear anything, not even
// an Exit.
TEST_F(PhysicsTest, ACallbackThatDeactivatesAnotherColliderCancelsItsPendingEvents) {
  auto* playerLog = Player("player", {0, 0, 0})->AddComponent<TriggerLog>();
  auto* first = Box("first", {0, 0, 0.5f}, {1, 1, 1}, true);
  auto* second = Box("second", {0, 0, -0.5f}, {1, 1, 1}, true);
  auto* secondLog = second->AddComponent<TriggerLog>();
  auto* firstLog = first->AddComponent<TriggerLog>();
  // This runs on every event of "first", so later calls deactivate an object that is already
  // inactive.
  firstLog->react = [second](const std::string&, Collider&) { second->SetActive(false); };
  RunSteps(3);
  // "first" registered before "second", so its events go out first in each step.
  EXPECT_EQ(Runs(playerLog->Kinds()), (std::vector<std::string>{"Enter", "Stay"}));
  EXPECT_TRUE(playerLog->Kinds("second").empty());
  EXPECT_TRUE(secondLog->entries.empty());
}

// The player overlaps both coins and is destroyed on its first event. The coin that got an Enter
// must get the matching Exit, and the other one must hear nothing.
TEST_F(PhysicsTest, ABodyDestroyedInItsOwnCallbackGetsNoFurtherEvents) {
  auto* player = Player("player", {0, 0, 0});
  auto* playerLog = player->AddComponent<TriggerLog>();
  playerLog->react = [player](const std::string&, Collider&) { engine::Destroy(player); };
  auto* coinA = Box("a", {0, 0, 0.5f}, {1, 1, 1}, true)->AddComponent<TriggerLog>();
  auto* coinB = Box("b", {0, 0, -0.5f}, {1, 1, 1}, true)->AddComponent<TriggerLog>();
  // The player's log goes with the player, so from here on the test reads just the coins' logs.
  RunSteps(3);
  EXPECT_EQ(GameObject::Find("player"), nullptr);
  EXPECT_EQ(coinA->Kinds(), (std::vector<std::string>{"Enter", "Exit"}));
  EXPECT_TRUE(coinB->entries.empty()) << "its contact began in the step the player was doomed";
  EXPECT_EQ(world().contactCount(), 0u);
}

// The controller acts as the moving body for itself and for the magnet below it, without a
// Rigidbody. The two colliders overlap but share that body, so they make no contact with each
// other.
TEST_F(PhysicsTest, ControllerAndTheTriggersOfItsChildrenTouchOthersButNotEachOther) {
  auto* player = GameObject::Create("player");
  player->AddComponent<CharacterController>();
  auto* playerLog = player->AddComponent<TriggerLog>();
  auto* magnet = GameObject::Create("magnet", player->transform());
  // A radius of 3 takes in the coin, which starts at z = 2.25, and the solid block, which starts
  // at x = 1.5.
  magnet->AddComponent<SphereCollider>(3.f)->SetIsTrigger(true);
  auto* magnetLog = magnet->AddComponent<TriggerLog>();
  Box("coin", {0, 0, 2.5f}, {0.5f, 0.5f, 0.5f}, true);
  Box("block", {2, 0, 0}, {1, 1, 1});
  RunSteps(2);
  EXPECT_EQ(Runs(magnetLog->Kinds("coin")), (std::vector<std::string>{"Enter", "Stay"}));
  EXPECT_EQ(Runs(magnetLog->Kinds("block")), (std::vector<std::string>{"Enter", "Stay"}));
  EXPECT_TRUE(magnetLog->Kinds("player").empty());
  // The magnet's contacts must not be passed up to its parent either, or this log would hold them.
  EXPECT_TRUE(playerLog->entries.empty()) << "the coin is out of the capsule's reach";

  // The capsule's front moves to 2 + 0.5 = 2.5 and so passes the coin's face at 2.25. A position
  // set directly has to be noticed just like a move.
  player->transform()->SetPosition({0, 0, 2});  // lane easing style: placed, not moved
  RunSteps(1);
  EXPECT_EQ(playerLog->Kinds(), (std::vector<std::string>{"Enter"}));
}

// A copy has to carry over the collider's settings but get its own place in the world and its own
// contacts. The distance of 20 keeps the two groups apart.
TEST_F(PhysicsTest, CopiesMadeByInstantiateRegisterOnTheirOwn) {
  auto* original = Player("player", {0, 0, 0});
  original->GetComponent<SphereCollider>()->SetRadius(0.75f);
  original->GetComponent<SphereCollider>()->SetIsTrigger(true);
  auto* originalLog = original->AddComponent<TriggerLog>();
  Box("coin", {0, 0, 0.5f}, {1, 1, 1});
  Box("far coin", {20, 0, 0.5f}, {1, 1, 1});
  ASSERT_EQ(world().colliderCount(), 3u);

  // The copy is made before any step has run, so the original's log is still empty. The collider
  // count must rise right away, without waiting for a step.
  GameObject* copy = engine::Instantiate(original, {20, 0, 0}, engine::math::Identity());
  EXPECT_EQ(world().colliderCount(), 4u);
  EXPECT_FLOAT_EQ(copy->GetComponent<SphereCollider>()->radius(), 0.75f);
  RunSteps(2);
  EXPECT_EQ(Runs(originalLog->Kinds()), (std::vector<std::string>{"Enter", "Stay"}));
  EXPECT_EQ(originalLog->Kinds("far coin").size(), 0u);
  EXPECT_EQ(Runs(copy->GetComponent<TriggerLog>()->Kinds("far coin")),
            (std::vector<std::string>{"Enter", "Stay"}));

  engine::Destroy(copy);
  // Destruction is given a step to take effect before the colliders are counted.
  RunSteps(1);
  EXPECT_EQ(world().colliderCount(), 3u);
  EXPECT_EQ(originalLog->Kinds().back(), "Stay") << "the original keeps its own contact";
}

}  // namespace
