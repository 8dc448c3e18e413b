#pragma once
// The frame clock: frame time (scaled, unscaled, smoothed), game and real time, the time scale, the
// fixed step (0.02 s, run zero or more times a frame from an accumulator) and the pacing settings.
// The engine advances it at the start of each frame, by a virtual 1/60 s headless (so runs repeat)
// or by the wall clock in the window. Main thread; without an engine the readers see a clock that
// stands still. A negative time scale is taken as 0.
#include <cstdint>

namespace engine {

// The frame clock. Headless runs use a virtual clock, so every run is reproducible.
class Time {
 public:
  // Game time (scaled). Inside the fixed step, deltaTime is the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static int64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static int vSyncCount();
  static void SetVSyncCount(int count);
  static float maximumDeltaTime();
};

// What the engine keeps behind Time.
struct TimeState {
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;
  double fixedAccumulator = 0;
  bool inFixedStep = false;
  int64_t frameCount = 0;
  int targetFrameRate = -1;
  int vSyncCount = 1;
};

}  // namespace engine
