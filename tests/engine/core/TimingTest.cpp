#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using engine::GameObject;
using engine::Time;

namespace {

enum class WaitKind { Scaled, Real, NextFrame, EndOfFrame, Invoke };

// Starts one wait (or timed call) in its first Update and notes the frame it came back in.
class Waiter : public engine::Behaviour {
 public:
  WaitKind kind = WaitKind::Scaled;
  double seconds = 1;
  int64_t startFrame = -1;
  int64_t doneFrame = -1;
  engine::Routine Wait() {
    switch (kind) {
      case WaitKind::Scaled:
        co_await engine::WaitForSeconds(seconds);
        break;
      case WaitKind::Real:
        co_await engine::WaitForSecondsRealtime(seconds);
        break;
      case WaitKind::NextFrame:
        co_await engine::NextFrame();
        break;
      case WaitKind::EndOfFrame:
        co_await engine::WaitForEndOfFrame();
        break;
      case WaitKind::Invoke:
        break;
    }
    doneFrame = Time::frameCount();
  }
  void Fire() { doneFrame = Time::frameCount(); }
  void Update() override {
    if (startFrame >= 0) return;
    startFrame = Time::frameCount();
    if (kind == WaitKind::Invoke)
      Invoke("Fire", seconds);
    else
      StartRoutine(Wait());
  }
  LANERUNNER_OPERATIONS(Waiter, Fire)
};

struct TimingCase {
  const char* name;
  WaitKind kind;
  float timeScale;
  int64_t framesLater;  // -1: never within the run
};

class Timing : public ::testing::TestWithParam<TimingCase> {};

// The virtual clock runs 1/60 s a frame. A wait's count starts at the end of the frame in
// which it began; a timed call is due one delay after the moment it was made.
TEST_P(Timing, ResumesInTheExpectedFrame) {
  const TimingCase& c = GetParam();
  engine::Engine engine;
  Time::SetTimeScale(c.timeScale);
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->kind = c.kind;
  w->seconds = 1;
  engine.RunFrames(400);
  ASSERT_GE(w->startFrame, 0);
  if (c.framesLater < 0) {
    EXPECT_EQ(w->doneFrame, -1);
  } else {
    EXPECT_EQ(w->doneFrame - w->startFrame, c.framesLater);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, Timing,
    ::testing::Values(TimingCase{"scaled_1", WaitKind::Scaled, 1, 61},
                      TimingCase{"scaled_half", WaitKind::Scaled, 0.5f, 121},
                      TimingCase{"scaled_frozen", WaitKind::Scaled, 0, -1},
                      TimingCase{"real_1", WaitKind::Real, 1, 61},
                      TimingCase{"real_half", WaitKind::Real, 0.5f, 61},
                      TimingCase{"real_frozen", WaitKind::Real, 0, 61},
                      TimingCase{"next_frame_1", WaitKind::NextFrame, 1, 1},
                      TimingCase{"next_frame_half", WaitKind::NextFrame, 0.5f, 1},
                      TimingCase{"next_frame_frozen", WaitKind::NextFrame, 0, 1},
                      TimingCase{"end_of_frame_1", WaitKind::EndOfFrame, 1, 0},
                      TimingCase{"end_of_frame_half", WaitKind::EndOfFrame, 0.5f, 0},
                      TimingCase{"end_of_frame_frozen", WaitKind::EndOfFrame, 0, 0},
                      TimingCase{"invoke_1", WaitKind::Invoke, 1, 60},
                      TimingCase{"invoke_half", WaitKind::Invoke, 0.5f, 120},
                      TimingCase{"invoke_frozen", WaitKind::Invoke, 0, -1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TimingFreeze, AnInvokeDueWhileFrozenFiresOnceTimeRunsAgain) {
  engine::Engine engine;
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->kind = WaitKind::Invoke;
  w->seconds = 0;
  engine.Step();  // makes the call with no delay: due in this very frame
  ASSERT_NE(w->doneFrame, -1);
  w->doneFrame = -1;
  w->Invoke("Fire", 0);
  Time::SetTimeScale(0);
  engine.RunFrames(30);
  EXPECT_EQ(w->doneFrame, -1);
  Time::SetTimeScale(1);
  engine.Step();
  EXPECT_EQ(w->doneFrame, Time::frameCount());
}

// Several copies of one routine may run at once; stopping by name ends them all.
class Counter : public engine::Behaviour {
 public:
  int ticks = 0;
  engine::Routine Tick() {
    for (;;) {
      co_await engine::NextFrame();
      ++ticks;
    }
  }
  LANERUNNER_OPERATIONS(Counter, Tick)
};

TEST(Routines, RunSideBySideAndStopByNameOrWithTheirObject) {
  engine::Engine engine;
  auto* go = GameObject::Create("c");
  auto* c = go->AddComponent<Counter>();
  c->StartRoutine("Tick");
  c->StartRoutine("Tick");
  engine.RunFrames(3);
  EXPECT_EQ(c->ticks, 6);
  c->StopRoutine("Tick");
  engine.RunFrames(3);
  EXPECT_EQ(c->ticks, 6);
  c->StartRoutine("Tick");
  engine.RunFrames(2);
  EXPECT_EQ(c->ticks, 8);
  go->SetActive(false);  // routines end with the object's activity
  go->SetActive(true);
  engine.RunFrames(2);
  EXPECT_EQ(c->ticks, 8);
}

// Counts the fixed steps of each frame and what the clock said inside them.
class FixedCounter : public engine::Behaviour {
 public:
  int steps = 0;
  std::vector<int> perFrame;
  std::vector<float> fixedDeltas;
  float updateDelta = -1;
  void FixedUpdate() override {
    ++steps;
    fixedDeltas.push_back(Time::deltaTime());
  }
  void Update() override { updateDelta = Time::deltaTime(); }
  void LateUpdate() override {
    perFrame.push_back(steps);
    steps = 0;
  }
};

struct FixedCase {
  const char* name;
  double frameSeconds;
  float timeScale;
  std::vector<int> stepsPerFrame;
};

class FixedSteps : public ::testing::TestWithParam<FixedCase> {};

// Fixed steps are 0.02 s of game time; what a frame leaves over is carried to the next one,
// so physics keeps pace with game time whatever the frame length.
TEST_P(FixedSteps, RunAsManyWholeStepsAsGameTimeHasAccumulated) {
  const FixedCase& c = GetParam();
  engine::Engine engine(engine::EngineConfig{.frameSeconds = c.frameSeconds});
  Time::SetTimeScale(c.timeScale);
  auto* counter = GameObject::Create("physics")->AddComponent<FixedCounter>();
  engine.RunFrames(static_cast<int64_t>(c.stepsPerFrame.size()));
  EXPECT_EQ(counter->perFrame, c.stepsPerFrame);
  for (float d : counter->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
  EXPECT_FLOAT_EQ(counter->updateDelta, static_cast<float>(c.frameSeconds) * c.timeScale)
      << "the frame's own delta is back once the fixed steps are over";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedSteps,
    ::testing::Values(FixedCase{"one_step_a_frame", 0.02, 1, {1, 1, 1, 1}},
                      FixedCase{"remainder_carried", 0.05, 1, {2, 3, 2, 3, 2, 3}},
                      FixedCase{"short_frames_add_up", 0.01, 1, {0, 1, 0, 1, 0, 1}},
                      FixedCase{"half_speed", 0.05, 0.5f, {1, 1, 1, 2, 1, 1, 1, 2}},
                      FixedCase{"paused", 0.05, 0, {0, 0, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// A hitch must not make the next frames slower still: however long a frame, game time
// moves by at most the longest frame the clock admits (a third of a second), and only the
// 16 whole steps that fit in it run; the rest is dropped rather than owed.
TEST(FixedStepCap, AVeryLongFrameRunsOnlyTheStepsOfTheLongestAdmittedFrame) {
  engine::Engine engine(engine::EngineConfig{.frameSeconds = 10});
  auto* counter = GameObject::Create("physics")->AddComponent<FixedCounter>();
  engine.RunFrames(3);
  EXPECT_EQ(counter->perFrame, (std::vector<int>{16, 16, 16}));
  EXPECT_NEAR(Time::time(), 1.0, 1e-5);
}

TEST(FixedStepCap, FramesAfterAHitchRunTheirUsualStepsWithoutABacklog) {
  engine::Engine engine(engine::EngineConfig{.frameSeconds = 0.05});
  auto* counter = GameObject::Create("physics")->AddComponent<FixedCounter>();
  Time::SetTimeScale(100);  // 5 s of game time asked for in one frame
  engine.Step();
  Time::SetTimeScale(1);
  engine.RunFrames(4);
  ASSERT_EQ(counter->perFrame.size(), 5u);
  EXPECT_EQ(counter->perFrame[0], 16);
  // A third of a second less 16 steps leaves 1/75 s, which the following 0.05 s frames carry.
  EXPECT_EQ(std::vector<int>(counter->perFrame.begin() + 1, counter->perFrame.end()),
            (std::vector<int>{3, 2, 3, 2}));
}

}  // namespace
