// Cost of a frame of the engine with many active components, and heap allocations per frame.
#include <benchmark/benchmark.h>

#include "bench/common/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

class Empty : public engine::Behaviour {
 public:
  void Update() override {}
};

class EmptyAllSteps : public engine::Behaviour {
 public:
  void FixedUpdate() override {}
  void Update() override {}
  void LateUpdate() override {}
};

// C decides which callbacks are overridden, so comparing the two instances shows what FixedUpdate
// and LateUpdate add to a frame that already has Update.
template <class C>
void FrameWithComponents(benchmark::State& state) {
  engine::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("o")->AddComponent<C>();
  engine.RunFrames(10);  // past start-up
  // Read after the components are made and started, so their allocations stay out of the per-frame
  // figure.
  long long before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Step();
    ++frames;
  }
  // The difference covers the whole timed loop, so it is divided by the frames: 3000 allocations
  // over 1000 frames show as 3.
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames));
}

// The argument is the number of objects, each with one component.
BENCHMARK(FrameWithComponents<Empty>)
    ->Arg(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithComponents<EmptyAllSteps>)
    ->Arg(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
