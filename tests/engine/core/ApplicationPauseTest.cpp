// The host covering the game: the application-pause event and a frame that stands still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {

using engine::Engine;
using engine::GameObject;

// Writes down the pause events it hears and counts the game's steps it runs.
class Listener : public engine::Behaviour {
 public:
  // Kept as a list, so that a repeated, missing or misordered event shows up.
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  void Invoked() { ++invoked; }
  void Answer() { ++answers; }
  engine::Routine Wait() {
    // The count below rises only once half a second of game time has passed, so it tells whether
    // the wait ran on during a pause.
    co_await engine::WaitForSeconds(0.5);
    ++resumed;
  }
  std::vector<bool> heard;
  int fixed = 0, updates = 0, lates = 0, invoked = 0, answers = 0, resumed = 0;
  // The test reaches these three by their names as strings, through Invoke, StartRoutine and
  // PostHostMessage.
  LANERUNNER_OPERATIONS(Listener, Invoked, Answer, Wait)
};

// A module's hooks, as the host's own covers and the renderer use them.
struct Hooks : engine::EngineModule {
  void AfterInput() override { ++input; }
  void PhysicsStep() override { ++physics; }
  void AfterRoutines() override { ++routines; }
  void Render() override { ++render; }
  void EndOfFrame() override { ++end; }
  int input = 0, physics = 0, routines = 0, render = 0, end = 0;
};

TEST(ApplicationPause, TheGameStandsStillUnderTheHostAndIsToldWhenItGoesAndComesBack) {
  Engine engine;
  auto* a = GameObject::Create("a")->AddComponent<Listener>();
  auto* off = GameObject::Create("off")->AddComponent<Listener>();
  off->SetEnabled(false);
  auto* hidden = GameObject::Create("hidden")->AddComponent<Listener>();
  hidden->gameObject()->SetActive(false);
  // Held by reference, so the counters read later are the ones the engine's own module has raised.
  Hooks& hooks = engine.module<Hooks>();
  engine.RunFrames(3);
  // Both waits, 0.3 and 0.5 seconds, are far shorter than the two seconds of cover below, so they
  // would run out if game time went on.
  a->Invoke("Invoked", 0.3);
  a->StartRoutine("Wait");

  engine.SetApplicationPaused(true);
  EXPECT_FALSE(engine.applicationPaused()) << "from the next frame on";
  EXPECT_TRUE(a->heard.empty());
  // Taken after the request but before any covered frame, so each later difference comes from the
  // cover alone.
  const double time = engine::Time::time(), real = engine::Time::realtimeSinceStartup();
  const int64_t frames = engine::Time::frameCount();
  const int fixed = a->fixed, updates = a->updates, lates = a->lates;
  // A copy this time, to subtract from the live counters.
  const Hooks was = hooks;
  engine.PostHostMessage({"a", "Answer", ""});
  engine.RunFrames(120);  // two seconds of the host's cover

  EXPECT_TRUE(engine.applicationPaused());
  EXPECT_EQ(a->heard, std::vector<bool>{true});
  EXPECT_TRUE(off->heard.empty()) << "a disabled behaviour is not told";
  EXPECT_TRUE(hidden->heard.empty()) << "nor one of an inactive object";
  EXPECT_EQ(engine::Time::time(), time) << "game time stands still";
  EXPECT_EQ(engine::Time::frameCount(), frames);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.f);
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - real, 2.0, 1e-6) << "the host's time goes on";
  EXPECT_EQ(a->fixed, fixed);
  EXPECT_EQ(a->updates, updates);
  EXPECT_EQ(a->lates, lates);
  EXPECT_EQ(a->invoked, 0) << "a timed call waits for the game";
  EXPECT_EQ(a->resumed, 0) << "and so does a waiting routine";
  EXPECT_EQ(a->answers, 0) << "and a host message";
  // Input, rendering and the end of the frame go on once per covered frame; physics and routines
  // do not.
  EXPECT_EQ(hooks.input - was.input, 120);
  EXPECT_EQ(hooks.render - was.render, 120);
  EXPECT_EQ(hooks.end - was.end, 120);
  EXPECT_EQ(hooks.physics, was.physics);
  EXPECT_EQ(hooks.routines, was.routines);

  engine.SetApplicationPaused(false);
  engine.Step();
  EXPECT_FALSE(engine.applicationPaused());
  EXPECT_EQ(a->heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(a->answers, 1) << "the message is delivered once the game is back";
  EXPECT_NEAR(engine::Time::time() - time, 1.0 / 60, 1e-6) << "one frame on, no jump";
  EXPECT_EQ(a->updates, updates + 1);
  // With the single step before, about 0.517 seconds of game time have passed since the waits
  // began, enough for both.
  engine.RunGameSeconds(0.5);
  EXPECT_EQ(a->invoked, 1);
  EXPECT_EQ(a->resumed, 1);

  // No frame runs between the two calls, so the engine finds the same state as before and sends no
  // event.
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  engine.Step();
  EXPECT_EQ(a->heard.size(), 2u) << "a pause taken back before the next frame is no pause";
}

}  // namespace
