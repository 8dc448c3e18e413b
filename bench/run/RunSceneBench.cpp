// The run scene over a long run: frame cost, live objects and resident memory. The stand-in
// player steers; when it dies anyway, a lamp revives it, so the run never ends.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "bench/run/EndlessRun.h"
#include "run/Controller.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

constexpr int64_t kWarmFrames = 10000;

void RunSceneFrame(benchmark::State& state) {
  bench::EndlessRun run;
  run.Start();
  const long kbStart = ResidentKb();
  long kbWarm = -1;  // once the track, the effects and the caches have all been met
  size_t minObjects = SIZE_MAX, maxObjects = 0;
  long long allocsBefore = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    run.Frame();
    ++frames;
    if (frames == kWarmFrames) kbWarm = ResidentKb();
    size_t n = run.engine().liveObjectCount();
    if (frames > 600) {  // past the first segments
      minObjects = std::min(minObjects, n);
      maxObjects = std::max(maxObjects, n);
    }
  }
  state.counters["objects_min"] = static_cast<double>(minObjects);
  state.counters["objects_max"] = static_cast<double>(maxObjects);
  state.counters["rss_kb_start"] = static_cast<double>(kbStart);
  state.counters["rss_kb_warm"] = static_cast<double>(kbWarm);
  state.counters["rss_kb_end"] = static_cast<double>(ResidentKb());
  state.counters["distance"] = Controller::Distance;
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(frames);
}

// The same frames without the stand-in: its swipes of a first run, played back in a second one
// as a person's would come, so that only the game's own work is timed. The second run must end
// where the first did, or it was not the same run.
void RunSceneFrameGameAlone(benchmark::State& state) {
  const int64_t frames = state.max_iterations;
  std::vector<bench::SwipeRecord> swipes;
  float distance = 0;
  {
    bench::EndlessRun first;
    first.Start();
    first.RecordSwipes();
    for (int64_t i = 0; i < frames; ++i) first.Frame();
    swipes = first.swipes();
    distance = Controller::Distance;
  }
  bench::EndlessRun run;
  run.Start(&swipes);
  long long allocsBefore = bench::AllocationCount();
  for (auto _ : state) run.Frame();
  if (Controller::Distance != distance)
    state.SkipWithError("the played-back run went another way than the stand-in's");
  state.counters["distance"] = Controller::Distance;
  state.counters["swipes"] = static_cast<double>(swipes.size());
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(frames);
}

// 100 000 frames: about 28 minutes of play.
BENCHMARK(RunSceneFrame)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunSceneFrame)
    ->Iterations(5000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RunSceneFrameGameAlone)
    ->Iterations(5000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
