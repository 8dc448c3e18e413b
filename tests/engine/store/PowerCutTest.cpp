// Power cuts at every point of a session's writes, saves and restarts (see PowerCut.h for what a
// cut leaves): a start afterwards finds the store sound and exactly as it was at some moment
// between the last save that had returned and the cut, and says nothing. A disk that drops what
// it reported synced is caught by the checkpoint's note: a start then says what was lost. And the
// journal stays small however long the session. The real files are in memory: what a cut leaves
// is the model's, and the real disk's syncs would only cost time.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/PowerCut.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using store_test::Describe;
using store_test::PowerCut;
using store_test::TempDir;

// One step of a session, as the game makes them: writes of single values (now and then a long
// text, which spans pages), deletes, a save at the end of a run, and a quit and restart.
struct Op {
  enum Kind { SetInt, SetString, Delete, Save, Restart } kind;
  std::string key;
  int32_t number = 0;
  std::string text;
};

std::vector<Op> Session(uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  std::vector<Op> ops;
  for (int i = 0; i < 160; ++i) {
    const std::string key = fmt::format("key{:02}", pick(24));
    const int roll = pick(100);
    if (i % 53 == 52)
      ops.push_back({Op::Restart, {}});
    else if (roll < 8)
      ops.push_back({Op::Save, {}});
    else if (roll < 16)
      ops.push_back({Op::Delete, key});
    else if (roll < 28)
      ops.push_back({Op::SetString, key, 0, std::string(200 + pick(5000), char('a' + pick(26)))});
    else
      ops.push_back({Op::SetInt, key, i * 1000 + pick(1000)});
  }
  return ops;
}

// The entries by key, type and value, long texts by their length and hash: a session's states are
// compared often.
std::vector<std::string> Fingerprint(const std::vector<SettingEntry>& entries) {
  std::vector<std::string> lines;
  for (const SettingEntry& e : entries) {
    if (const auto* text = std::get_if<std::string>(&e.value))
      lines.push_back(
          fmt::format("{} text {} {:x}", e.key, text->size(), std::hash<std::string>{}(*text)));
    else
      lines.push_back(Describe(e.key, e.type, e.value));
  }
  return lines;
}

// Runs the session from the start, until `stop` says so; records in `states` every state the
// store went through (one per write), and in `saved` how many writes the last save that returned
// covers.
class Writer {
 public:
  Writer(const std::filesystem::path& file, const std::vector<Op>& ops) : file_(file), ops_(ops) {}

  void Run(const bool& stop) {
    auto store = SettingsStore::Open(file_);
    states_.push_back(Fingerprint(store->Entries()));
    for (const Op& op : ops_) {
      if (stop) return;
      switch (op.kind) {
        case Op::SetInt:
          store->SetInt(op.key, op.number);
          break;
        case Op::SetString:
          store->SetString(op.key, op.text);
          break;
        case Op::Delete:
          store->DeleteKey(op.key);
          break;
        case Op::Save:
        case Op::Restart:
          if (store->Save()) saved_ = states_.size() - 1;
          if (op.kind == Op::Restart && !stop) {
            store.reset();
            store = SettingsStore::Open(file_);
          }
          continue;
      }
      states_.push_back(Fingerprint(store->Entries()));
    }
  }
  const std::vector<std::vector<std::string>>& states() const { return states_; }
  size_t saved() const { return saved_; }

 private:
  std::filesystem::path file_;
  const std::vector<Op>& ops_;
  std::vector<std::vector<std::string>> states_;
  size_t saved_ = 0;
};

TEST(store_PowerCut, AStartAfterACutFindsAStateTheSessionHadSinceItsLastSave) {
  PowerCut& cut = PowerCut::Install();
  int trials = 0, wrong = 0;
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    const std::vector<Op> ops = Session(seed);
    // The steps of the whole session, to spread the cuts over.
    uint64_t total = 0;
    std::vector<std::vector<std::string>> states;
    {
      TempDir dir(store_test::Place::Memory);
      cut.Reset();
      const uint64_t before = cut.steps();
      const bool never = false;
      Writer writer(dir / "prefs.sqlite3", ops);
      writer.Run(never);
      total = cut.steps() - before;
      states = writer.states();
    }
    ASSERT_GT(total, 100u);
    constexpr int kCuts = 75;
    std::mt19937 random(seed);
    for (int k = 0; k < kCuts; ++k, ++trials) {
      TempDir dir(store_test::Place::Memory), after(store_test::Place::Memory);
      cut.Reset();
      // From a cut before anything reached the disk to one after the last step.
      const uint64_t at = 1 + total * static_cast<uint64_t>(k) / (kCuts - 1);
      constexpr double kKeep[] = {0.0, 0.5, 1.0, 0.9, 0.1};
      const double keep = kKeep[k % 5];
      bool stopped = false;
      size_t savedAtCut = 0, doneAtCut = 0;
      Writer writer(dir / "prefs.sqlite3", ops);
      cut.At(cut.steps() + at, [&] {
        stopped = true;
        savedAtCut = writer.saved();
        doneAtCut = writer.states().size() - 1;
        cut.CutInto(dir.path(), after.path(), random, keep);
      });
      writer.Run(stopped);
      if (!stopped) {
        savedAtCut = writer.saved();
        doneAtCut = writer.states().size() - 1;
        cut.CutInto(dir.path(), after.path(), random, keep);
      }

      ScopedLogCapture log;
      const auto store = SettingsStore::Open(after / "prefs.sqlite3");
      const std::vector<std::string> found = Fingerprint(store->Entries());
      // The write under way at the cut may have reached the disk too.
      bool match = false;
      for (size_t j = savedAtCut; j <= doneAtCut + 1 && j < states.size(); ++j)
        match = match || found == states[j];
      const bool quiet = log.sink().Size() == 0 && store->IsPersistent();
      if ((!match || !quiet) && ++wrong <= 3)
        ADD_FAILURE() << fmt::format(
            "seed {}, cut at step {} of {} (keeping {} of the unsynced writes): {} entries, "
            "saved state {}, writes done {}; log: {}",
            seed, at, total, keep, found.size(), savedAtCut, doneAtCut,
            fmt::join(log.Lines(), "\n"));
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << trials << " cuts";
}

// A disk that reports a sync done and keeps nothing of it: the next start cannot have the data,
// but it says that progress promised by a checkpoint is lost, instead of playing on as if the
// older state were all there ever was.
TEST(store_PowerCut, AStartThatFindsLessThanTheLastCheckpointSaysSo) {
  PowerCut& cut = PowerCut::Install();
  struct Case {
    const char* name;
    bool firstSaveKept;
    const char* says;
  } cases[] = {
      {"nothing ever reached the disk", false, "had to be started afresh"},
      {"the last checkpoint did not reach the disk", true, "is older than its last checkpoint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, after;
    cut.Reset();
    {
      const auto store = SettingsStore::Open(dir / "prefs.sqlite3");
      store->SetInt("Coins", 100);
      if (c.firstSaveKept) {
        ASSERT_TRUE(store->Save());
      }
      store->SetInt("Coins", 250);
      cut.DropSyncs(1000);
      ASSERT_TRUE(store->Save());  // the disk says so
      std::mt19937 random(1);
      cut.CutInto(dir.path(), after.path(), random, 0);
      cut.DropSyncs(0);
    }
    ScopedLogCapture log;
    const auto store = SettingsStore::Open(after / "prefs.sqlite3");
    EXPECT_EQ(store->GetInt("Coins", -1), c.firstSaveKept ? 100 : -1);
    ASSERT_EQ(log.sink().Size(), 1u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    EXPECT_EQ(log.sink().Entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(c.says)) << log.Lines()[0];
    // Said once: the file counts on from there.
    log.sink().Clear();
    SettingsStore::Open(after / "prefs.sqlite3");
    EXPECT_EQ(log.sink().Size(), 0u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
  }
}

TEST(store_PowerCut, TheJournalStaysSmallInALongSession) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  const auto store = SettingsStore::Open(file);
  uintmax_t largest = 0;
  // 20 MB of writes without a save, as an hour of play between saves could never make.
  for (int i = 0; i < 5000; ++i) {
    store->SetString(fmt::format("key{}", i % 40), fmt::format("{}:{}", i, std::string(4000, 'j')));
    largest = std::max(largest, std::filesystem::file_size(file.string() + "-wal"));
  }
  EXPECT_LE(largest, 1'200'000u) << "bytes of journal";
}

}  // namespace
}  // namespace engine
