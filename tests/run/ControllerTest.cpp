/*
 * Drives the Controller with simulated swipes and checks lanes, jumps, rolls, speed, flight,
 * shield and death. A parameterised suite feeds swipe end points straight into the classifier. The
 * main fixture instead queues pointer events, steps the engine one frame at a time, and reads the
 * outcome from the player's transform, the controller's fields and the calls recorded by the
 * desktop host. Much of the run state is static and outlives a test, so the fixture resets it
 * before and after each one. Tests that need particular statics or saved levels at start-up set
 * them before Build().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/runner/Player.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "sim/DesktopHost.h"
#include "tests/run/RunnerOnFloor.h"

namespace {

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
using Kind = engine::InputEvent::Kind;

// The classification alone, on a controller that never started.
struct SwipeCase {
  const char* name;
  // Screen coordinates with y growing upwards: a move from {0, 0} to {0, 200} is a Jump, and one
  // to {0, -200} is a Duck.
  Vector2 from, to;
  SwipeDirection expected;
};

class Swipes : public ::testing::TestWithParam<SwipeCase> {};

// Writes the four touch coordinates directly and calls swipeDirection() without stepping the
// engine, so neither start-up nor input handling plays a part.
TEST_P(Swipes, AreClassifiedByLengthAndSlope) {
  engine::EngineConfig config;
  config.screenWidth = 1500;  // threshold 100 pixels
  engine::Engine engine(config);
  auto* c = engine::GameObject::Create("c")->AddComponent<Controller>();
  const SwipeCase& s = GetParam();
  c->fInitialX = s.from.x;
  c->fInitialY = s.from.y;
  c->fFinalX = s.to.x;
  c->fFinalY = s.to.y;
  EXPECT_EQ(c->swipeDirection(), s.expected) << s.name;
}

// The longer axis decides: {200, 150} is Right although it also climbs, {100, 200} is Jump, and
// equal parts such as {200, 200} give Null. The length limit is exclusive, so 100 pixels is too
// short and 100.5 is enough. The names become test name suffixes, which gtest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Swipes,
    ::testing::Values(
        SwipeCase{"too_short", {0, 0}, {100, 0}, SwipeDirection::Null},
        SwipeCase{"just_long_enough", {0, 0}, {100.5f, 0}, SwipeDirection::Right},
        SwipeCase{"left", {500, 500}, {300, 520}, SwipeDirection::Left},
        SwipeCase{"left_down", {500, 500}, {300, 450}, SwipeDirection::Left},
        SwipeCase{"right_up", {0, 0}, {200, 150}, SwipeDirection::Right},
        SwipeCase{"right_down", {0, 0}, {200, -150}, SwipeDirection::Right},
        SwipeCase{"up_right", {0, 0}, {100, 200}, SwipeDirection::Jump},
        SwipeCase{"up_left", {0, 0}, {-100, 200}, SwipeDirection::Jump},
        SwipeCase{"down_right", {0, 0}, {100, -200}, SwipeDirection::Duck},
        SwipeCase{"down_left", {0, 0}, {-100, -200}, SwipeDirection::Duck},
        SwipeCase{"straight_up", {0, 0}, {0, 200}, SwipeDirection::Jump},
        SwipeCase{"straight_down", {0, 0}, {0, -200}, SwipeDirection::Duck},
        SwipeCase{"diagonal_45_up_right", {0, 0}, {200, 200}, SwipeDirection::Null},
        SwipeCase{"diagonal_45_down_left", {0, 0}, {-200, -200}, SwipeDirection::Null},
        SwipeCase{"diagonal_45_up_left", {0, 0}, {-200, 200}, SwipeDirection::Null},
        SwipeCase{"diagonal_45_down_right", {0, 0}, {200, -200}, SwipeDirection::Null}),
    [](const auto& p) { return std::string(p.param.name); });

// A player on a floor of segment-sized tiles, with the desktop host taking its calls.
class Runner : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the engine already exists. The in-memory store
  // keeps saved levels from leaking between tests or onto disk.
  Runner() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    host = std::make_shared<sim::DesktopHost>();
    engine::HostBridge::SetActivity(host);
    ResetRunState();
  }
  // The body runs before the members are destroyed, so the bridge lets go of the host and the
  // statics are reset while the engine is still there.
  ~Runner() override {
    engine::HostBridge::SetActivity(nullptr);
    ResetRunState();
  }
  // Kept out of the constructor so that a test can first set the statics and saved levels that the
  // controller picks up at start-up. Call it before using player, c or cc, which are null until
  // then.
  void Build() {
    runtest::RunnerOnFloor r;
    r.Build(engine, 60);
    player = r.player;
    c = r.c;
    cc = r.cc;
  }
  // With the default size, a centre height of 2.5 puts the base at y = 0, and the face towards the
  // runner lies 2 in front of the centre: a block at z + 40 has its face at z + 38.
  engine::GameObject* Block(Vector3 center, Vector3 size = {1.8f, 5, 4}) {
    auto* b = engine::GameObject::Create("Block");
    b->SetTag("Blocks");
    b->transform()->SetPosition(center);
    b->AddComponent<engine::BoxCollider>(size);  // solid, as the track's are
    return b;
  }
  // A swipe of the primary pointer from the screen centre, one frame per event.
  void Swipe(Vector2 by) {
    // Takes three frames, 0.05 s of game time, which tests with exact timings must count. The
    // controller acts on the move event, so one or two frames have already passed since the action
    // when this returns.
    Vector2 from{640, 360};
    engine.input().Queue({Kind::PointerDown, from});
    engine.Step();
    engine.input().Queue({Kind::PointerMove, from + by});
    engine.Step();
    engine.input().Queue({Kind::PointerUp, from + by});
    engine.Step();
  }
  void SwipeLeft() { Swipe({-320, 0}); }
  void SwipeRight() { Swipe({320, 0}); }
  void SwipeUp() { Swipe({0, 180}); }
  void SwipeDown() { Swipe({0, -180}); }
  // Taking the calls empties the host's record, including calls of other methods. A count
  // therefore covers the time since the last take, and two methods can't be counted over the same
  // stretch by calling this twice.
  int CallsOf(const std::string& method) {
    int n = 0;
    for (auto& call : host->TakeCalls()) n += call.method == method;
    return n;
  }
  float x() { return player->transform()->position().x; }
  float y() { return player->transform()->position().y; }
  float z() { return player->transform()->position().z; }
  // The limit ends the loop for a runner that is dead or held up. It returns without reporting
  // that, so callers check the outcome themselves.
  void RunUntilZ(float target, int limit = 2000) {
    for (int i = 0; i < limit && z() < target; ++i) engine.Step();
  }

  engine::Engine engine;
  engine::ScopedLogCapture log;
  std::shared_ptr<sim::DesktopHost> host;
  engine::GameObject* player = nullptr;
  Controller* c = nullptr;
  engine::CharacterController* cc = nullptr;
};

// Plants leftovers of an earlier run to separate what start-up overwrites, such as speed from 0 to
// 10, from what it keeps. A level beyond the table and a missing key both give 10 s, the same as
// level 0 in the flight test.
TEST_F(Runner, StartsInTheCentreLaneWithTheStartUpValues) {
  Controller::speed = 0;
  Controller::Distance = 55;
  Controller::kd = 2;
  Controller::iJump = true;
  Controller::coinIsVisible = true;
  ProtectedPrefs::SetInt(saved::m_LvL, 5);
  ProtectedPrefs::SetInt(saved::k_LvL, 6);
  ProtectedPrefs::SetInt(saved::b_LvL, 1);
  Build();
  EXPECT_FLOAT_EQ(Controller::speed, 10.f);
  EXPECT_LT(Controller::Distance, 1.f);
  EXPECT_EQ(Controller::kd, 2) << "kept from the previous run";
  EXPECT_TRUE(Controller::coinIsVisible) << "kept from the previous run";
  EXPECT_TRUE(Controller::iJump) << "carried into the run until its first landing";
  Controller::coinIsVisible = false;
  EXPECT_FLOAT_EQ(Controller::jumpHeight, 43.f);
  EXPECT_FLOAT_EQ(Controller::magnetTime, 35.f);
  EXPECT_FLOAT_EQ(Controller::flyTime, 10.f) << "6 is beyond the table";
  EXPECT_FLOAT_EQ(Controller::doubleJumpTime, 15.f);
  EXPECT_FLOAT_EQ(Controller::doubleCoinTime, 10.f) << "missing key";
  EXPECT_EQ(c->curPosition, 0.f);
  engine.RunFrames(120);
  EXPECT_FALSE(Controller::iJump) << "the first landing ends it";
}

TEST_F(Runner, LaneChangesEaseOverAndTheOuterLaneBumps) {
  Build();
  SwipeLeft();
  EXPECT_EQ(c->curPosition, -2.f);
  EXPECT_GT(x(), -2.f) << "an exponential approach, not a jump";
  engine.RunFrames(60);
  EXPECT_NEAR(x(), -2.f, 0.01f);
  // Discards the calls of the first swipe, so that the count below belongs to the second one
  // alone.
  host->TakeCalls();
  SwipeLeft();
  EXPECT_EQ(c->curPosition, -2.f) << "already in the left lane";
  EXPECT_EQ(CallsOf("ShowADOnPlay"), 1) << "the in-play ad call comes with every swipe";
  // A left swipe at the left edge leaves the lane target alone but still selects an animation,
  // here TurnRight.
  EXPECT_EQ(AnimationManager::StateName(c->animationManager->animationState.state()), "TurnRight");
  SwipeRight();
  EXPECT_EQ(c->curPosition, 0.f);
  SwipeRight();
  EXPECT_EQ(c->curPosition, 2.f) << "left to right lane takes two swipes";
}

// The lane changes on the first move event, and further moves of the same touch are ignored.
// Lifting the finger allows the next action, so the later right swipe goes one lane, from -2 to 0.
TEST_F(Runner, OneTouchGivesOneActionUntilTheFingerIsLifted) {
  Build();
  Vector2 from{640, 360};
  engine.input().Queue({Kind::PointerDown, from});
  engine.Step();
  engine.input().Queue({Kind::PointerMove, from + Vector2(-320, 0)});
  engine.Step();
  EXPECT_EQ(c->curPosition, -2.f);
  engine.input().Queue({Kind::PointerMove, from + Vector2(400, 0)});
  engine.Step();
  engine.input().Queue({Kind::PointerMove, from + Vector2(-640, 0)});
  engine.Step();
  EXPECT_EQ(c->curPosition, -2.f) << "moving on while held does nothing";
  engine.input().Queue({Kind::PointerUp, from});
  engine.Step();
  SwipeRight();
  EXPECT_EQ(c->curPosition, 0.f);
}

TEST_F(Runner, JumpsNeedTheGroundUnlessShoesGiveOneMoreInTheAir) {
  Build();
  SwipeUp();
  EXPECT_TRUE(Controller::iJump);
  engine.RunFrames(6);
  float risen = y();
  EXPECT_GT(risen, 2.f);
  SwipeUp();
  engine.RunFrames(3);
  // The first jump may still be carrying the runner up, so the bound leaves 3 units for that
  // instead of demanding no rise at all.
  EXPECT_LT(y(), risen + 3.f) << "no second jump without shoes";
  engine.RunFrames(90);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_FALSE(Controller::iJump) << "landing ends the jump";

  Controller::doubleJump = true;
  // With shoes on: one jump from the ground, one more in the air, then a refusal. The 8 frames
  // between swipes are few enough to keep the runner airborne, since landing would end the
  // sequence.
  struct Jump {
    bool expectRise;
  } jumps[] = {{true}, {true}, {false}};
  for (auto& j : jumps) {
    float before = c->moveDirection.y;
    SwipeUp();
    // A jump sets the vertical speed back up; without one, gravity only lowers it.
    bool rose = c->moveDirection.y > before;
    EXPECT_EQ(rose, j.expectRise);
    engine.RunFrames(8);
  }
  // The refused third swipe is not counted.
  EXPECT_EQ(c->jumpUsed, 2);
}

TEST_F(Runner, ASlamFallsFiveTimesAsFastUntilLanding) {
  Build();
  SwipeUp();
  engine.RunFrames(15);  // near the top
  ASSERT_FALSE(cc->isGrounded());
  SwipeDown();
  EXPECT_EQ(c->gPower, 5);
  float v0 = c->moveDirection.y;
  engine.Step();
  // One frame at normal gravity takes off 130 / 60 = 2.17; during the slam it takes off 650 / 60 =
  // 10.83.
  EXPECT_NEAR(c->moveDirection.y - v0, -5 * 130.f / 60, 0.01f) << "five-fold gravity";
  for (int i = 0; i < 120 && !cc->isGrounded(); ++i) engine.Step();
  // Gives the controller frames in which to notice the ground contact found by the loop above.
  engine.RunFrames(2);
  EXPECT_EQ(c->gPower, 1) << "a slam ends on landing";
}

TEST_F(Runner, ARollShrinksTheCapsuleForThreeQuartersOfASecond) {
  Build();
  SwipeDown();
  EXPECT_TRUE(c->iRoll);
  EXPECT_FLOAT_EQ(cc->height(), 1.f);
  // The centre stays at half the height, 0.5 for 1 and 2 for 4, so the capsule shrinks from the
  // top and its bottom remains at the feet.
  EXPECT_EQ(cc->center(), Vector3(0, 0.5f, 0));
  EXPECT_EQ(c->ShadowPlane->localScale(), Vector3(2.3f, 2.3f, 1.2f));
  // The roll began during the swipe; t counts from there.
  engine.RunGameSeconds(0.4);  // t = 0.43
  SwipeDown();                 // t = 0.48: ignored while rolling
  // At 0.68 s the roll is still on and at 0.78 s it is over, which brackets its 0.75 s.
  engine.RunGameSeconds(0.2);  // t = 0.68
  EXPECT_TRUE(c->iRoll);
  engine.RunGameSeconds(0.1);  // t = 0.78
  EXPECT_FALSE(c->iRoll);
  EXPECT_FLOAT_EQ(cc->height(), 4.f);
  EXPECT_EQ(cc->center(), Vector3(0, 2, 0));
  EXPECT_EQ(c->ShadowPlane->localScale(), Vector3(2, 2, 1.2f));
  SwipeDown();                 // a new roll from t = 0.8 to 1.55
  engine.RunGameSeconds(0.5);  // t = 1.33
  // Had the swipe at 0.48 s started its own timer, that would have run out at 0.48 + 0.75 = 1.23
  // s, in the middle of the second roll.
  EXPECT_TRUE(c->iRoll) << "the ignored roll left no timer behind to end this one at t = 1.23";
  EXPECT_FLOAT_EQ(cc->height(), 1.f);
  engine.RunGameSeconds(0.3);
  ASSERT_FALSE(c->iRoll);
  // After a slam the capsule is restored all the same.
  SwipeUp();
  engine.RunFrames(10);
  SwipeDown();
  cc->SetHeight(3);  // anything; the routine's end restores the standing capsule
  cc->SetCenter({0, 1.5f, 0});
  engine.RunGameSeconds(0.8);
  EXPECT_FLOAT_EQ(cc->height(), 4.f);
}

TEST_F(Runner, TheSpeedRampsAtDoublingDistancesAndStopsAt38) {
  Build();
  while (Controller::Distance <= 2.5f) engine.Step();
  engine.Step();
  EXPECT_FLOAT_EQ(Controller::speed, 11.2f);
  EXPECT_FLOAT_EQ(c->speedAddDistance, 5.f);
  // Far beyond the next mark of 5, so direct calls to AddSpeed() climb to the cap without the
  // frames of a long run.
  Controller::Distance = 1e6f;
  for (int i = 0; i < 40; ++i) c->AddSpeed();
  EXPECT_FLOAT_EQ(Controller::speed, 38.f);
}

// The level is saved before Build() because flyTime is set at start-up. With 10 s the flight lasts
// 13.1 s; the height is checked only from 2 s to 12.9 s, which leaves out the climb and the very
// end.
TEST_F(Runner, AFlightRisesToTheCeilingAndLastsFlyTimePlus3Point1Seconds) {
  ProtectedPrefs::SetInt(saved::k_LvL, 0);  // 10 s
  Build();
  Controller::iFly = true;
  double start = engine::Time::time();
  float highest = 0;
  double propFirstSeen = -1, propLastSeen = -1;
  while (Controller::iFly && engine::Time::time() - start < 20) {
    engine.Step();
    highest = std::max(highest, y());
    double t = engine::Time::time() - start;
    if (t > 2 && t < 12.9) {
      EXPECT_FLOAT_EQ(y(), 30.f) << "at the ceiling at " << t;
    }
    // Tests iFly again because the step just made may have ended the flight, and that frame must
    // not count as a sighting of the prop.
    if (Controller::iFly && c->jpuckObject->activeSelf()) {
      if (propFirstSeen < 0) propFirstSeen = t;
      propLastSeen = t;
    }
  }
  double lasted = engine::Time::time() - start;
  EXPECT_NEAR(lasted, 13.1, 0.05);
  EXPECT_LE(highest, 30.f);
  EXPECT_GE(propFirstSeen, 0) << "the jetpack shows during the flight";
  EXPECT_LT(propFirstSeen, 0.1);
  EXPECT_NEAR(lasted - propLastSeen, 0.1, 0.02) << "the prop goes 0.1 s before the flight ends";
  EXPECT_FALSE(Controller::coinIsVisible);
  // The heavier gravity applies to the fall after the flight, and landing brings back 130.
  EXPECT_FLOAT_EQ(c->gravity, 140.f);
  for (int i = 0; i < 600 && !cc->isGrounded(); ++i) engine.Step();
  engine.Step();
  EXPECT_FLOAT_EQ(c->gravity, 130.f) << "back to normal on landing";
}

TEST_F(Runner, PauseStopsThePowerUpTimersButNotTheShield) {
  Build();
  Controller::iMagnet = true;
  Controller::doubleJump = true;
  GameControll::SaveMe = true;
  engine.RunGameSeconds(1);
  float cm = Controller::cM, cj = Controller::cJ;
  float z0 = z();
  GameControll::pause = true;
  engine.RunGameSeconds(2);
  EXPECT_FLOAT_EQ(Controller::cM, cm);
  EXPECT_FLOAT_EQ(Controller::cJ, cj);
  EXPECT_FLOAT_EQ(z(), z0) << "nothing moves while paused";
  EXPECT_TRUE(GameControll::SaveMe);
  // 1 s of running and 2 s of pause leave the shield on at 3 s; this passes 4 s at 4.1 s, still
  // paused.
  engine.RunGameSeconds(1.1);
  EXPECT_FALSE(GameControll::SaveMe) << "the shield's 4 s run on while paused";
  EXPECT_FALSE(c->shieldEffect->activeSelf());
  GameControll::pause = false;
  engine.RunGameSeconds(0.5);
  EXPECT_GT(Controller::cM, cm);
}

TEST_F(Runner, ABlockAheadKillsAndTheSameBlockBesidePushesAway) {
  Build();
  // Spans z from 47 to 77 and x from -2.9 to -1.1, so at z = 60 the runner is alongside it in the
  // centre lane and the left swipe heads into its side.
  Block({-2, 2.5f, 62}, {1.8f, 5, 30});
  RunUntilZ(60);
  host->TakeCalls();
  SwipeLeft();
  engine.RunFrames(30);
  // Each physics step in which the side ray still finds the block starts another change
  // away from it, so the runner may end up beyond the centre lane.
  EXPECT_NE(c->curPosition, -2.f) << "the side ray sent the runner away";
  EXPECT_GT(x(), -1.f) << "it never entered the block's lane";
  EXPECT_FALSE(Controller::iDie);
  EXPECT_GE(CallsOf("ShowADOnPlay"), 2) << "the swipe and at least one push";
  // The pushes decide the final lane, so the next block is placed in whichever one the runner is
  // now heading for.
  float lane = c->curPosition;
  Block({lane, 2.5f, z() + 40});
  float face = z() + 38;
  host->TakeCalls();
  // A dead runner never covers the 80 units, so the limit of 400 frames is what ends this call.
  RunUntilZ(z() + 80, 400);
  EXPECT_TRUE(Controller::iDie);
  EXPECT_LT(z(), face) << "killed in front of the block";
  EXPECT_EQ(CallsOf("ShowADOnFinish"), 1) << "the death's end-of-run ad";
  // The dead runner faces the block in every later step; the host is not asked again.
  engine.RunGameSeconds(1.0);
  EXPECT_EQ(CallsOf("ShowADOnFinish"), 0);
}

// Timing matters: the shield lasts 4 s from here. It must survive the run to z = 45 plus 1 s, and
// be over 1.5 s later, so that run has to take between 1.5 s and 3 s. The two ASSERTs on SaveMe
// catch a change of speed or distance that breaks this.
TEST_F(Runner, TheShieldClearsTheWayAndABlockMetUnderItKillsOnceItEnds) {
  Build();
  GameControll::SaveMe = true;
  auto* first = Block({0, 2.5f, 40});
  RunUntilZ(45);
  EXPECT_FALSE(Controller::iDie);
  EXPECT_FALSE(first->activeSelf()) << "the revive volume cleared it away";
  // Without the volume the block stays in the way: the runner is held at its face, and the
  // shield alone keeps it alive there.
  player->transform()->Find("ReviveClearer")->gameObject()->SetActive(false);
  auto* second = Block({0, 2.5f, z() + 12});
  const float face = z() + 10;
  host->TakeCalls();
  engine.RunGameSeconds(1);
  EXPECT_TRUE(second->activeSelf());
  ASSERT_TRUE(GameControll::SaveMe);
  EXPECT_FALSE(Controller::iDie);
  // The position is the capsule's axis, so its front is one radius further on.
  EXPECT_NEAR(z() + cc->radius(), face, 0.1f) << "held at the face";
  EXPECT_EQ(CallsOf("ShowADOnFinish"), 0) << "the ray ahead does not kill under the shield";
  engine.RunGameSeconds(1.5);
  ASSERT_FALSE(GameControll::SaveMe);
  EXPECT_TRUE(Controller::iDie) << "the same block kills once the shield is over";
  EXPECT_EQ(CallsOf("ShowADOnFinish"), 1);
}

TEST(RunnerDeaths, TheSecondDeathAnimationComesAboutOneTimeInThree) {
  int twos = 0, runs = 300;
  // Fixed seeds from 1 to 300 give the same draws on each run, so the count does not vary between
  // runs.
  for (int seed = 1; seed <= runs; ++seed) {
    engine::EngineConfig config;
    config.seed = static_cast<uint64_t>(seed);
    engine::Engine engine(config);
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    // Must come before the routine starts: the flag is static and still set from the previous
    // pass, and a runner already dead draws no animation.
    Controller::iDie = false;
    auto* go = engine::GameObject::Create("p");
    auto* c = go->AddComponent<Controller>();
    c->StartRoutine("Dead");
    EXPECT_TRUE(Controller::iDie);
    twos += Controller::kd == 2;
    if (seed == 1) {  // a second death while dead draws nothing and changes nothing
      // A planted value that a fresh draw would overwrite; it is set after the count above, so the
      // tally is not affected.
      Controller::kd = 7;
      c->StartRoutine("Dead");
      EXPECT_EQ(Controller::kd, 7);
    }
  }
  // Binomial(300, 1/3): mean 100, sd 8.2; 70..130 is beyond 3.5 sd either way.
  EXPECT_GT(twos, 70);
  EXPECT_LT(twos, 130);
  // No fixture resets the statics here, and a flag left set would carry over into later tests in
  // the same process.
  Controller::iDie = false;
}

}  // namespace
