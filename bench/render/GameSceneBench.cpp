// The game's own run scene through the window and the GPU renderer, the stand-in player
// steering: unpaced frame time (median, 99th percentile; the game itself paces at 60 frames a
// second), draw calls, fragments per pixel and heap allocations per frame, beside the
// allocations of the same frames headless, so that what the window adds shows apart from what
// the game itself allocates (segments spawned ahead, pickups, effects).
//
// The window is 1280x720 unless --size WxH says otherwise (a phone's: --size 2400x1080).
// Without a display it runs itself inside a virtual one. Mesa's software renderer takes as
// many threads as the cores it may use: run it as "taskset -c 0,1 game_render_bench" for 2.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/AllocationCounter.h"
#include "bench/render/WindowFrames.h"
#include "bench/run/EndlessRun.h"
#include "engine/render/Camera.h"
#include "run/CameraPos.h"

namespace {

constexpr int kWarmUpFrames = 300;  // uploads, glyphs, shader compiles, the first segments

void GameRunInWindow(benchmark::State& state) {
  bench::EndlessRun run;
  std::unique_ptr<engine::platform::WindowApp> window;
  try {
    window = std::make_unique<engine::platform::WindowApp>(run.engine(), bench::WindowSize());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  // Game time by frames, so the run is the same one as headless; frames as fast as they go,
  // so the frame time is the work.
  run.engine().UseRealClock(false);
  run.Start();
  // The game paces itself at 60 frames a second; unpaced, a frame's time is its work.
  engine::Camera* camera = engine::Camera::main();
  if (auto* pacer = camera ? camera->GetComponent<CameraPos>() : nullptr) pacer->FPSLimit = -1;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    window->RunFrame();
    run.AfterFrame();
  }
  bench::MeasureWindowFrames(
      state, *window, [](int64_t) {}, [&] { run.AfterFrame(); });
}

// The same frames without a window: the game's own allocations.
void GameRunHeadless(benchmark::State& state) {
  bench::EndlessRun run;
  run.Start();
  for (int i = 0; i < kWarmUpFrames; ++i) run.Frame();
  long long before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    run.Frame();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                   static_cast<double>(std::max<int64_t>(frames, 1));
}

BENCHMARK(GameRunInWindow)->Iterations(3600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GameRunHeadless)->Iterations(3600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
