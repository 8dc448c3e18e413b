#pragma once
// Window benchmarks: a benchmark's iterations run as frames of the window, reported as their
// time (median and 99th percentile), the heap allocations per frame, what the renderer drew in
// the last, and how many fragments a pixel took (counted in frames after the timed ones).
//
// The window's size is the command line's --size WxH (default 1280x720); the virtual display
// a benchmark starts for itself has the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "bench/common/AllocationCounter.h"
#include "bench/common/FrameTimes.h"
#include "engine/core/Engine.h"
#include "engine/platform/GLRenderer.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/WindowApp.h"
#include "engine/render/RenderSystem.h"

namespace bench {

// The size the window benchmarks open their windows at.
inline engine::platform::WindowOptions& WindowSize() {
  static engine::platform::WindowOptions options;
  return options;
}

// Frames drawn after the timed ones, every kCountEvery-th of them with its fragments counted.
inline constexpr int kCountedFrames = 600;
inline constexpr int kCountEvery = 20;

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
  const engine::platform::GLRenderer::Stats stats = window.renderer().stats();
  state.counters["median_ms"] = t.median;
  state.counters["p99_ms"] = t.p99;
  state.counters["fps_median"] = t.median > 0 ? 1000 / t.median : 0;
  state.counters["allocs/frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(frames, 1));
  state.counters["drawn"] = stats.instances;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["ui_draw_calls"] = stats.uiDrawCalls;

  engine::platform::GLRenderer::FragmentCounts sum;
  int samples = 0;
  auto& scene = engine::Engine::Get().module<engine::RenderSystem>();
  for (int i = 0; i < kCountedFrames; ++i) {
    before(frames);
    window.RunFrame();
    after();
    ++frames;
    if (i % kCountEvery != kCountEvery - 1) continue;
    auto c = window.renderer().CountFragments(scene);
    sum.shaded += c.shaded;
    sum.scene += c.scene;
    sum.ui += c.ui;
    sum.rasterized += c.rasterized;
    sum.most = std::max(sum.most, c.most);
    ++samples;
  }
  state.counters["overdraw"] = sum.shaded / samples;
  state.counters["overdraw_scene"] = sum.scene / samples;
  state.counters["overdraw_ui"] = sum.ui / samples;
  state.counters["rasterized"] = sum.rasterized / samples;
  state.counters["overdraw_most"] = sum.most;
}

// Reads --size WxH (or --size=WxH) out of the arguments into WindowSize(); false on a bad
// size.
inline bool TakeSizeArgument(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    int taken = 0;
    std::string_view value;
    if (a == "--size" && i + 1 < argc) {
      value = argv[i + 1];
      taken = 2;
    } else if (a.rfind("--size=", 0) == 0) {
      value = a.substr(7);
      taken = 1;
    } else {
      continue;
    }
    if (!app::ParseSize(std::string(value), WindowSize().width, WindowSize().height)) {
      std::fprintf(stderr, "--size takes WIDTHxHEIGHT in pixels, e.g. 2400x1080\n");
      return false;
    }
    std::memmove(argv + i, argv + i + taken, sizeof(char*) * static_cast<size_t>(argc - i - taken));
    argc -= taken;
    argv[argc] = nullptr;
    --i;
  }
  return true;
}

// The main of a window benchmark: without a display it runs itself in a virtual one of the
// window's size.
inline int RunWindowBenchmarks(int argc, char** argv) {
  // The run in the virtual display reads the same arguments again.
  std::vector<char*> all(argv, argv + argc + 1);
  int allCount = argc;
  if (!TakeSizeArgument(argc, argv)) return 2;
  if (auto status = engine::platform::RunInVirtualDisplayIfNeeded(
          allCount, all.data(), WindowSize().width, WindowSize().height))
    return *status;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
