// Costs of the settings store on a real file: reads come from memory, changed values are
// committed one by one, unchanged values are skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include <fmt/format.h>

#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temp folder, filled like a player's settings, removed afterwards.
class BenchStore {
 public:
  // Each benchmark builds its own store before its timed loop, so these 600 writes (200 keys for
  // each of three types) stay out of the measured time.
  BenchStore() {
    dir_ = fs::temp_directory_path() /
           fmt::format("lr-store-bench-{}-{}", ::getpid(), std::random_device{}());
    store_ = engine::SettingsStore::Open(dir_ / "settings.db");
    for (int i = 0; i < 200; ++i) {
      store_->SetInt(fmt::format("int{}", i), i);
      store_->SetFloat(fmt::format("float{}", i), static_cast<float>(i) * 0.5f);
      store_->SetString(fmt::format("text{}", i), fmt::format("value number {}", i));
    }
  }
  ~BenchStore() {
    // The store is released before its folder is deleted, so the file is no longer held by it. The
    // error_code form of remove_all reports a failure without throwing out of the destructor.
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  engine::SettingsStore& operator*() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<engine::SettingsStore> store_;
};

void BM_ReadInt(benchmark::State& state) {
  BenchStore store;
  // DoNotOptimize keeps the compiler from dropping a read whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize((*store).GetInt("int150"));
}

void BM_ReadString(benchmark::State& state) {
  BenchStore store;
  for (auto _ : state) benchmark::DoNotOptimize((*store).GetString("text150"));
}

void BM_WriteChangedInt(benchmark::State& state) {
  BenchStore store;
  int32_t value = 0;
  for (auto _ : state) {
    // The values run 1, 0, 1, 0: the first differs from the stored 150 and each later one from its
    // predecessor, so no write is skipped as unchanged.
    value ^= 1;
    (*store).SetInt("int150", value);
  }
  if (!(*store).IsPersistent()) state.SkipWithError("writes did not reach the file");
}

void BM_WriteChangedString(benchmark::State& state) {
  BenchStore store;
  const std::string values[] = {"player one", "player two"};
  int n = 0;
  // The low bit of n alternates the two texts, and the first already differs from the stored
  // "value number 150". Both strings are built before the loop.
  for (auto _ : state) (*store).SetString("text150", values[n++ & 1]);
  if (!(*store).IsPersistent()) state.SkipWithError("writes did not reach the file");
}

void BM_WriteUnchangedInt(benchmark::State& state) {
  BenchStore store;
  // Must equal what the constructor stored under this key, or the first write would be a change.
  for (auto _ : state) (*store).SetInt("int150", 150);
}

void BM_WriteUnchangedString(benchmark::State& state) {
  BenchStore store;
  for (auto _ : state) (*store).SetString("text150", "value number 150");
}

void BM_Save(benchmark::State& state) {
  BenchStore store;
  int32_t value = 0;
  for (auto _ : state) {
    (*store).SetInt("int150", ++value);
    benchmark::DoNotOptimize((*store).Save());
  }
}

constexpr int kRepetitions = 7;

BENCHMARK(BM_ReadInt)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadString)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteChangedInt)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteChangedString)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteUnchangedInt)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteUnchangedString)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
// The fixed count of 50 replaces the library's own choice of how many iterations to run.
BENCHMARK(BM_Save)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
