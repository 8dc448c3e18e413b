#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "progress/GameControll.h"
#include "run/AnimationManager.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"

namespace {

using engine::AnimationClip;
using engine::WrapMode;

// A character with one clip per state, each clipLength seconds long.
class Animated : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunState();
    Controller::speed = 10;  // a running runner
    auto* floor = engine::GameObject::Create("floor");
    floor->AddComponent<engine::BoxCollider>(engine::Vector3(20, 1, 20));
    floor->transform()->SetPosition({0, -0.5f, 0});
    player = engine::GameObject::Create("player");
    player->transform()->SetPosition({0, 3, 0});
    anim = player->AddComponent<engine::Animation>();
    cc = player->AddComponent<engine::CharacterController>();
    manager = player->AddComponent<AnimationManager>();
    struct Clip {
      AnimationSet AnimationManager::*set;
      const char* name;
      WrapMode wrap;
    } clips[] = {
        {&AnimationManager::idleAnimation, "idle", WrapMode::Loop},
        {&AnimationManager::idleAnimation2, "idle2", WrapMode::ClampForever},
        {&AnimationManager::selectAnimation, "select", WrapMode::ClampForever},
        {&AnimationManager::runAnimation, "run", WrapMode::Loop},
        {&AnimationManager::turnLeftAnimation, "turnL", WrapMode::ClampForever},
        {&AnimationManager::turnRightAnimation, "turnR", WrapMode::ClampForever},
        {&AnimationManager::rollAnimation, "roll", WrapMode::ClampForever},
        {&AnimationManager::jumpStartAnimation, "jump", WrapMode::ClampForever},
        {&AnimationManager::jumpStartAnimation2, "jump2", WrapMode::ClampForever},
        {&AnimationManager::jumpLoopAnimation, "jumpLoop", WrapMode::ClampForever},
        {&AnimationManager::jumpEndAnimation, "jumpEnd", WrapMode::ClampForever},
        {&AnimationManager::flyAnimation, "fly", WrapMode::Loop},
        {&AnimationManager::flyUpAnimation, "flyUp", WrapMode::ClampForever},
        {&AnimationManager::flyLeftAnimation, "flyL", WrapMode::ClampForever},
        {&AnimationManager::flyRightAnimation, "flyR", WrapMode::ClampForever},
        {&AnimationManager::dieAnimation, "die", WrapMode::ClampForever},
        {&AnimationManager::die2Animation, "die2", WrapMode::ClampForever},
    };
    for (auto& c : clips) {
      auto clip = AnimationClip::Create(c.name, c.wrap);
      clip->SetLength(clipLength);
      anim->AddClip(clip);
      (manager->*c.set) = {c.name, 1};
    }
    engine.Step();  // start-up
  }
  std::string State() {
    return std::string(AnimationManager::StateName(manager->animationState.state()));
  }
  void Select(AnimationHandle::State s) { manager->animationState = manager->Handle(s); }
  // Frames until the state leaves `from` (at most limit).
  int FramesIn(const std::string& from, int limit = 200) {
    int n = 0;
    while (State() == from && n < limit) {
      engine.Step();
      ++n;
    }
    return n;
  }
  float TimeOf(const char* clip) { return anim->state(clip)->normalizedTime(); }

  float clipLength = 1;
  engine::Engine engine;
  engine::GameObject* player = nullptr;
  engine::Animation* anim = nullptr;
  engine::CharacterController* cc = nullptr;
  AnimationManager* manager = nullptr;
};

TEST_F(Animated, ARunnerStartsRunningAndAMenuPreviewIdles) {
  EXPECT_EQ(State(), "Run");
  EXPECT_TRUE(anim->IsPlaying("run"));
  EXPECT_FLOAT_EQ(anim->state("run")->speed(), 10.f) << "faster running plays faster";
}

TEST_F(Animated, JumpStartGoesToTheLoopOnlyWithShoes) {
  struct Case {
    bool doubleJump;
    const char* next;
  } cases[] = {{false, "JumpEnd"}, {true, "JumpLoop"}};
  for (auto& c : cases) {
    Select(&AnimationManager::Run);
    engine.Step();
    Controller::iJump = true;
    Controller::doubleJump = c.doubleJump;
    cc->transform()->SetPosition({0, 5, 0});  // in the air, so the landing clip stays
    Select(&AnimationManager::JumpStart);
    FramesIn("JumpStart");
    EXPECT_EQ(State(), c.next) << "shoes " << c.doubleJump;
  }
}

TEST_F(Animated, TheRollReturnsToRunningOnlyOnceItsClipHasPlayedCompletely) {
  Select(&AnimationManager::Roll);
  engine.Step();
  while (State() == "Roll") {
    ASSERT_LT(TimeOf("roll"), 1.f + 1.f / 30) << "left Roll only after t >= 1";
    engine.Step();
  }
  EXPECT_EQ(State(), "Run");
  EXPECT_GE(TimeOf("roll"), 1.f);
}

TEST_F(Animated, ALandingClipSelectedOnTheGroundReturnsToRunningInTheNextFrame) {
  cc->Move({0, -10, 0});
  ASSERT_TRUE(cc->isGrounded());
  Select(&AnimationManager::JumpEnd);
  engine.Step();
  EXPECT_EQ(State(), "Run");
  EXPECT_LT(TimeOf("jumpEnd"), 0.9f);
}

TEST_F(Animated, WhileFlyingRunLeavesTheFlyingClipPlaying) {
  Controller::iFly = true;
  Select(&AnimationManager::Fly);
  engine.RunFrames(3);
  Select(&AnimationManager::Run);
  engine.RunFrames(3);
  EXPECT_TRUE(anim->IsPlaying("fly"));
  EXPECT_FALSE(anim->IsPlaying("run"));
}

TEST_F(Animated, DuringAPauseThePoseStandsAndAfterwardsGoesOnFromTheSameTime) {
  Select(&AnimationManager::TurnLeft);
  engine.RunFrames(10);
  float before = TimeOf("turnL");
  GameControll::pause = true;
  engine.RunFrames(30);
  EXPECT_FLOAT_EQ(TimeOf("turnL"), before);
  EXPECT_EQ(State(), "TurnLeft");
  GameControll::pause = false;
  engine.RunFrames(5);
  EXPECT_NEAR(TimeOf("turnL"), before + 5.f / 60, 1e-3);
}

// Clips of 0.62 s advance 1/37.2 of their length a frame, so no frame lands on a threshold
// (0.9, 0.95, 0.99 or 1): the last frame before a follow-up reads a time just below it and
// the frame of the follow-up one just past it, whichever comparison the state makes.
class AnimatedThresholds : public Animated {
 protected:
  AnimatedThresholds() { clipLength = 0.62f; }

  struct Crossing {
    float before = -1;  // the clip time read in the last frame that kept the state
    float at = -1;      // the clip time read in the frame that handed over
    std::string next;
  };
  // Runs frames until the state leaves `from`. A state reads its clip's time in its update,
  // before the frame advances the clip, so the time seen between frames is the one it reads.
  Crossing Cross(const std::string& from, const char* clip, int limit = 200) {
    Crossing c;
    for (int n = 0; n < limit && State() == from; ++n) {
      float t = TimeOf(clip);
      engine.Step();
      (State() == from ? c.before : c.at) = t;
    }
    c.next = State();
    return c;
  }
};

TEST_F(AnimatedThresholds, AFollowUpWaitsForItsThresholdAndComesInTheFrameThatPassesIt) {
  using M = AnimationManager;
  struct Case {
    AnimationHandle::State state;
    const char* clip;
    bool iJump, doubleJump;
    float threshold;
    bool inclusive;  // t >= threshold rather than t > threshold
    const char* next;
  } cases[] = {
      {&M::Idle2, "idle2", false, false, 0.95f, false, "Idle"},
      {&M::Select, "select", false, false, 0.99f, false, "Idle"},
      {&M::TurnLeft, "turnL", false, false, 0.95f, false, "Run"},
      {&M::TurnRight, "turnR", false, false, 0.95f, false, "Run"},
      {&M::Roll, "roll", false, false, 1.f, true, "Run"},
      // The first jump clip reaches the loop only in a jump with shoes on, and earlier than
      // it would reach the landing; shoes alone, or a jump alone, land at 95 %.
      {&M::JumpStart, "jump", true, true, 0.9f, false, "JumpLoop"},
      {&M::JumpStart, "jump", true, false, 0.95f, false, "JumpEnd"},
      {&M::JumpStart, "jump", false, true, 0.95f, false, "JumpEnd"},
      {&M::JumpStart, "jump", false, false, 0.95f, false, "JumpEnd"},
      // The second one goes on to the loop whenever the jump is still on, shoes or not.
      {&M::JumpStart2, "jump2", true, false, 0.9f, false, "JumpLoop"},
      {&M::JumpStart2, "jump2", true, true, 0.9f, false, "JumpLoop"},
      {&M::JumpStart2, "jump2", false, true, 0.95f, false, "JumpEnd"},
      {&M::JumpLoop, "jumpLoop", false, false, 0.95f, false, "JumpEnd"},
      // In the air, so only the clip's time ends the landing.
      {&M::JumpEnd, "jumpEnd", false, false, 0.9f, false, "Run"},
      {&M::FlyUp, "flyUp", false, false, 0.95f, false, "Fly"},
      {&M::FlyLeft, "flyL", false, false, 0.95f, false, "Fly"},
      {&M::FlyRight, "flyR", false, false, 0.95f, false, "Fly"},
  };
  ASSERT_FALSE(cc->isGrounded());
  for (auto& c : cases) {
    Select(&M::Run);
    engine.Step();
    Controller::iJump = c.iJump;
    Controller::doubleJump = c.doubleJump;
    const std::string from(AnimationManager::StateName(c.state));
    SCOPED_TRACE(from + " iJump " + std::to_string(c.iJump) + " doubleJump " +
                 std::to_string(c.doubleJump));
    Select(c.state);
    Crossing x = Cross(from, c.clip);
    EXPECT_EQ(x.next, c.next);
    ASSERT_GE(x.before, 0.f) << "left in the frame it was selected";
    if (c.inclusive) {
      EXPECT_LT(x.before, c.threshold) << "stayed until the time reached the threshold";
      EXPECT_GE(x.at, c.threshold);
    } else {
      EXPECT_LE(x.before, c.threshold) << "stayed until the time passed the threshold";
      EXPECT_GT(x.at, c.threshold);
    }
  }
}

TEST(AnimatedMenu, ThePreviewGoesFromIdle2ToIdleAndSelectBackToIdle) {
  engine::Engine engine;
  GameControll::pause = false;
  auto* go = engine::GameObject::Create("preview");
  auto* anim = go->AddComponent<engine::Animation>();
  auto* m = go->AddComponent<AnimationManager>();
  m->isMenu = true;
  for (auto [set, name] : {std::pair{&AnimationManager::idleAnimation, "idle"},
                           {&AnimationManager::idleAnimation2, "idle2"},
                           {&AnimationManager::selectAnimation, "select"}}) {
    auto clip = AnimationClip::Create(name, WrapMode::ClampForever);
    clip->SetLength(0.5f);
    anim->AddClip(clip);
    (m->*set) = {name, 1};
  }
  engine.Step();
  EXPECT_EQ(AnimationManager::StateName(m->animationState.state()), "Idle2");
  engine.RunFrames(40);
  EXPECT_EQ(AnimationManager::StateName(m->animationState.state()), "Idle");
  m->animationState = m->Handle(&AnimationManager::Select);
  int frames = 0;
  while (!m->animationState.Is(&AnimationManager::Idle) && frames < 100) {
    engine.Step();
    ++frames;
  }
  EXPECT_EQ(AnimationManager::StateName(m->animationState.state()), "Idle");
  // A half-second clip followed up at t > 0.99: 30 frames of 1/60 s of play, plus the frame it
  // starts in (posed at 0) and the frame whose update reads the time the 30th advance left.
  EXPECT_EQ(frames, 32);
}

}  // namespace
