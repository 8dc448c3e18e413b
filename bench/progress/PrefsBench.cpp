// What a saved value costs the game: the protected store (digest, lookup, cipher, parse) and
// the plain store under it, on a real file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/ProtectedPrefs.h"

namespace {

// Gives a benchmark its own store on disk for the length of its scope. The process id in the
// directory's name keeps two runs at once apart.
struct FileStore {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lr-prefs-bench-" + std::to_string(::getpid()));
  FileStore() {
    // A directory left by an earlier process with the same id would bring old values along.
    std::filesystem::remove_all(dir);
    engine::PlayerPrefs::SetStore(engine::SettingsStore::Open(dir / "prefs.sqlite3"));
    engine::SystemInfo::SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
  }
  ~FileStore() {
    // Detaches the store before its directory goes, so later calls do not reach for a deleted
    // file.
    engine::PlayerPrefs::SetStore(nullptr);
    std::filesystem::remove_all(dir);
  }
};

void ProtectedGetInt(benchmark::State& state) {
  FileStore store;
  // Written once outside the timed loop, so each read finds a value.
  ProtectedPrefs::SetInt(saved::Coins, 123456);
  for (auto _ : state) benchmark::DoNotOptimize(ProtectedPrefs::GetInt(saved::Coins));
}

void ProtectedSetIntChanged(benchmark::State& state) {
  FileStore store;
  int v = 0;
  // Yields 1, 0, 1, 0 and so on, so each write differs from the one before it.
  for (auto _ : state) ProtectedPrefs::SetInt(saved::Coins, ++v & 1);
}

void ProtectedSetIntUnchanged(benchmark::State& state) {
  FileStore store;
  ProtectedPrefs::SetInt(saved::Coins, 5);
  // Equal to what is already stored, from the first timed write on.
  for (auto _ : state) ProtectedPrefs::SetInt(saved::Coins, 5);
}

void PlainGetInt(benchmark::State& state) {
  FileStore store;
  engine::PlayerPrefs::SetInt("BGM_TYPE", 1);
  for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("BGM_TYPE"));
}

void PlainSetIntChanged(benchmark::State& state) {
  FileStore store;
  int v = 0;
  for (auto _ : state) engine::PlayerPrefs::SetInt("BGM_TYPE", ++v & 1);
}

// Seven repetitions, of which only the aggregates (the median among them) are printed.
#define LR_MEDIAN(f) \
  BENCHMARK(f)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)
LR_MEDIAN(ProtectedGetInt);
LR_MEDIAN(ProtectedSetIntChanged);
LR_MEDIAN(ProtectedSetIntUnchanged);
LR_MEDIAN(PlainGetInt);
LR_MEDIAN(PlainSetIntChanged);

}  // namespace

BENCHMARK_MAIN();
