#pragma once
// Window benchmarks: a benchmark's iterations run as frames of the window, reported as their
// time (median and 99th percentile), the heap allocations per frame and what the renderer
// drew in the last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/common/FrameTimes.h"
#include "engine/platform/GLRenderer.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/WindowApp.h"

namespace bench {

// `before(frame)` and `after()` run around each frame, outside its time but not outside the
// allocation count.
template <class Before, class After>
void MeasureWindowFrames(benchmark::State& state, engine::platform::WindowApp& window,
                         Before before, After after) {
  std::vector<double> frameMs;
  frameMs.reserve(20000);
  long long allocationsBefore = AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    before(frames);
    auto t0 = std::chrono::steady_clock::now();
    window.RunFrame();
    auto t1 = std::chrono::steady_clock::now();
    after();
    frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    ++frames;
  }
  long long allocations = AllocationCount() - allocationsBefore;
  FrameTimes t = Percentiles(frameMs);
  const auto& stats = window.renderer().stats();
  state.counters["median_ms"] = t.median;
  state.counters["p99_ms"] = t.p99;
  state.counters["fps_median"] = t.median > 0 ? 1000 / t.median : 0;
  state.counters["allocs/frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["drawn"] = stats.instances;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["ui_draw_calls"] = stats.uiDrawCalls;
}

// The main of a window benchmark: without a display it runs itself in a virtual one.
inline int RunWindowBenchmarks(int argc, char** argv) {
  if (auto status = engine::platform::RunInVirtualDisplayIfNeeded(argc, argv)) return *status;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
