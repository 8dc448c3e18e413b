// What the sensitive-word filter costs a frame: a query of a player's text against a
// publisher-sized list (50,000 words, most of them two to four Chinese characters), and the
// first query's preparation, which reads the list from the resource "BadWord" and builds it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "compliance/BadWordTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace {

std::string Character(std::mt19937& random) {
  // One character of the CJK Unified Ideographs block, as UTF-8.
  const auto c = std::uniform_int_distribution<uint32_t>(0x4E00, 0x9FA5)(random);
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

// A list as a publisher ships one, and a text of `characters` characters that contains none of
// its words but is made of the same characters, so that the search follows partial matches all
// the way (the text is searched to its end, the slowest answer).
struct Workload {
  std::string listText;
  std::vector<std::string> words;
  std::string text;

  explicit Workload(size_t characters, size_t count = 50000) {
    std::mt19937 random(62);
    // Most common characters of the list, used again and again as real lists do.
    std::vector<std::string> common(3000);
    for (std::string& c : common) c = Character(random);
    auto pick = [&] { return common[std::uniform_int_distribution<size_t>(0, 2999)(random)]; };
    for (size_t i = 0; i < characters; ++i) text += pick();
    while (words.size() < count) {
      std::string w;
      if (words.size() % 10 == 9) {
        for (int n = std::uniform_int_distribution<int>(4, 10)(random); n > 0; --n)
          w += static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random));
      } else {
        for (int n = std::uniform_int_distribution<int>(2, 4)(random); n > 0; --n) w += pick();
      }
      if (text.find(w) == std::string::npos) words.push_back(w);
    }
    for (size_t i = 0; i < words.size(); ++i)
      listText += (i == 0 ? "" : i % 7 == 0 ? "、" : "\n") + words[i];
    listText += "\n";
  }
};

// The filter's resource in a data folder of its own, and an engine for its scene object.
struct Filter {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("lr-word-filter-bench-" + std::to_string(::getpid()));
  engine::Engine engine;

  explicit Filter(const std::string& listText) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "BadWord.txt", std::ios::binary) << listText;
    engine::Resources::SetDataRoot(dir);
    Reset();
  }
  ~Filter() {
    Reset();
    std::filesystem::remove_all(dir);
  }
  // As in a fresh process: no filter, nothing loaded.
  void Reset() {
    if (BadWordTest* f = BadWordTest::instance.get()) engine::Destroy(f->gameObject());
    BadWordTest::instance = nullptr;
    engine.RunFrames(1);
  }
};

// Made once per size for all the repetitions.
const Workload& WorkloadOf(size_t characters) {
  static std::map<size_t, Workload> made;
  return made.try_emplace(characters, characters).first->second;
}

// A query through the public call, preparation checks and their log lines included.
void HaveBadWord(benchmark::State& state) {
  const Workload& w = WorkloadOf(static_cast<size_t>(state.range(0)));
  Filter filter(w.listText);
  if (BadWordTest::HaveBadWord(w.text)) state.SkipWithError("the text holds a listed word");
  for (auto _ : state) benchmark::DoNotOptimize(BadWordTest::HaveBadWord(w.text));
  state.counters["words"] = static_cast<double>(BadWordTest::instance->BadWordList.size());
  state.counters["bytes"] = static_cast<double>(w.text.size());
}

void IsBadWord(benchmark::State& state) {
  const Workload& w = WorkloadOf(static_cast<size_t>(state.range(0)));
  Filter filter(w.listText);
  for (auto _ : state) benchmark::DoNotOptimize(BadWordTest::IsBadWord(w.text));
}

// The first query of a process: the filter made, the resource read, split and matched.
void FirstQuery(benchmark::State& state) {
  const Workload& w = WorkloadOf(10);
  Filter filter(w.listText);
  for (auto _ : state) {
    benchmark::DoNotOptimize(BadWordTest::HaveBadWord(w.text));
    state.PauseTiming();
    filter.Reset();
    state.ResumeTiming();
  }
  state.counters["list_bytes"] = static_cast<double>(w.listText.size());
}

#define LR_MEDIAN(f) \
  BENCHMARK(f)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)
LR_MEDIAN(HaveBadWord)->Arg(10)->Arg(200)->Arg(2000);
LR_MEDIAN(IsBadWord)->Arg(2000);
LR_MEDIAN(FirstQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
