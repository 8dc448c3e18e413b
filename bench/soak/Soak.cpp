// An hour of game time (216,000 frames at 60 a second), headless, as a player would spend it:
// the stand-in player steers for 40 seconds, lets the runner die, lets the revive offer run out
// and starts the next run from the game-over panel. Every run starts from the same seed, so that
// every tenth of the hour holds the same runs (a run's frames grow dearer as it speeds up, and
// tracks differ). Prints, per tenth of the hour, the frame cost, the live objects and the
// resident memory; the hour is flat when the last tenth is within 5 % of the first on all three.
// The frame cost is the median thread CPU time of the steered stretch of a run (past the frame
// that loads it), of the tenth's fastest run: the runs are the same work, so the fastest is the
// one other programs on the machine slowed least.
//   soak [FRAMES]        exit status 0 when flat, 1 when not
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Interaction.h"
#include "sim/Autopilot.h"

namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return -1;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Frame costs in steps of 0.1 us up to 5 ms: a histogram of fixed size, so that what the soak
// keeps about the frames does not grow with them and show up as the game's memory.
class CostHistogram {
 public:
  void Add(double us) {
    const auto bucket = static_cast<size_t>(std::clamp(us * 10, 0.0, kBuckets - 1.0));
    ++counts_[bucket];
    ++total_;
  }
  double Median() const {
    uint64_t seen = 0;
    for (size_t i = 0; i < counts_.size(); ++i)
      if ((seen += counts_[i]) * 2 >= total_ && total_ > 0) return static_cast<double>(i) / 10;
    return 0;
  }
  void Clear() {
    std::fill(counts_.begin(), counts_.end(), 0);
    total_ = 0;
  }

 private:
  static constexpr size_t kBuckets = 50'000;
  std::vector<uint64_t> counts_ = std::vector<uint64_t>(kBuckets);
  uint64_t total_ = 0;
};

constexpr uint64_t kSeed = 5;

// Of identical runs, the one the machine's other work disturbed least.
double Fastest(const std::vector<double>& runs) {
  return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end());
}

struct Tenth {
  std::vector<double> runUs;                // the median frame cost of each run that ended
  std::vector<double> objects, residentMb;  // one sample every 600 frames
  int runsEnded = 0;
};

}  // namespace

int main(int argc, char** argv) {
  long long frames = 216'000;
  if (argc > 1) {
    const std::string_view text = argv[1];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (ec != std::errc() || end != text.data() + text.size() || frames < 10 || argc > 2) {
      std::fprintf(stderr, "usage: soak [FRAMES] (a whole number of frames, 10 or more)\n");
      return 2;
    }
  }
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("lanerunner-soak-" + std::to_string(::getpid()));
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = data.string();
  int status = 0;
  {
    app::Session session(o);
    engine::Engine& e = session.engine();
    e.random().Seed(kSeed);
    engine::SceneManager::LoadScene("main");
    e.Step();
    e.module<sim::Autopilot>().SetEnabled(true);

    std::vector<Tenth> tenths(10);
    for (Tenth& t : tenths) {
      t.objects.reserve(static_cast<size_t>(frames / 6000 + 2));
      t.residentMb.reserve(static_cast<size_t>(frames / 6000 + 2));
    }
    int runs = 0;
    constexpr long long kSteeredFrames = 40 * 60;
    long long runFrames = 0;
    CostHistogram runCost;
    for (long long f = 0; f < frames; ++f, ++runFrames) {
      if (runFrames == kSteeredFrames) e.module<sim::Autopilot>().SetEnabled(false);
      Tenth& tenth = tenths[static_cast<size_t>(f * 10 / frames)];
      const double start = ThreadSeconds();
      e.Step();
      // The same stretch of every run (steered, past the scene load) is what compares.
      if (runFrames >= 60 && runFrames < kSteeredFrames)
        runCost.Add((ThreadSeconds() - start) * 1e6);
      // The player takes the game-over panel's restart button, as soon as it shows.
      engine::GameObject* over = engine::GameObject::Find("GameOverPanel");
      if (over) {
        ++runs;
        ++tenth.runsEnded;
        tenth.runUs.push_back(runCost.Median());
        runCost.Clear();
        const std::string refused = engine::ui::Click(engine::GameObject::Find("RestartButton"));
        if (!refused.empty()) {
          std::fprintf(stderr, "soak: the restart button refused the click: %s\n", refused.c_str());
          return 1;
        }
        // Every run from the same seed: the same track and the same steering, so that every
        // run is the same work and a drift in its cost is the game's own.
        e.random().Seed(kSeed);
        e.module<sim::Autopilot>().SetEnabled(true);
        runFrames = 0;
      }
      if (f % 600 == 0) {
        tenth.objects.push_back(static_cast<double>(e.liveObjectCount()));
        tenth.residentMb.push_back(ResidentMb());
      }
      // A long program says how far it has come; the figures follow at its end.
      if ((f + 1) * 10 / frames != f * 10 / frames)
        std::fprintf(stderr, "soak: %lld of %lld frames, %d runs played\n", f + 1, frames, runs);
    }

    std::printf("%lld frames (%.0f min of game time), %d runs played to game over\n", frames,
                static_cast<double>(frames) / 3600, runs);
    std::printf("tenth  runs  running frame (CPU, best run)  live objects  resident memory\n");
    for (size_t i = 0; i < tenths.size(); ++i)
      std::printf("%5zu  %4d  %25.1f us  %12.0f  %12.1f MB\n", i + 1, tenths[i].runsEnded,
                  Fastest(tenths[i].runUs), Median(tenths[i].objects),
                  Median(tenths[i].residentMb));
    const Tenth &first = tenths.front(), &last = tenths.back();
    // Only what was measured is judged: a tenth without a run that ended (or without a sample)
    // has no figures to compare.
    const Tenth* unmeasured = nullptr;
    for (const Tenth* t : {&first, &last})
      if (!unmeasured && (t->runsEnded == 0 || t->objects.empty())) unmeasured = t;
    if (unmeasured) {
      const long long perRun = runs > 0 ? frames / runs : 0;
      std::fprintf(stderr,
                   "soak: the %s tenth of %lld frames holds no run that ended, so nothing can be "
                   "compared; give at least %lld frames%s\n",
                   unmeasured == &first ? "first" : "last", frames,
                   perRun > 0 ? 12 * std::max(perRun, 600LL) : 60'000LL,
                   perRun > 0 ? fmt::format(" (a run took about {} frames)", perRun).c_str() : "");
      status = 2;
    }
    struct Figure {
      const char* name;
      double first, last;
    } figures[] = {
        {"frame cost", Fastest(first.runUs), Fastest(last.runUs)},
        {"live objects", Median(first.objects), Median(last.objects)},
        {"resident memory", Median(first.residentMb), Median(last.residentMb)},
    };
    for (const Figure& fig :
         unmeasured ? std::span<const Figure>() : std::span<const Figure>(figures)) {
      const double change = (fig.last - fig.first) / fig.first * 100;
      const bool flat = std::abs(change) <= 5;
      std::printf("%-16s first tenth %10.1f, last tenth %10.1f: %+5.1f %%  %s\n", fig.name,
                  fig.first, fig.last, change, flat ? "flat" : "NOT FLAT");
      if (!flat) status = 1;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return status;
}
