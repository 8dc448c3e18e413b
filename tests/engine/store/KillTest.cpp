// Processes killed with SIGKILL at arbitrary points: a writer, whose every write reported finished
// must be in the file, which must stay sound, across 200 kills of the same file; a start that
// recovers a damaged file, whose every salvaged entry must reach the fresh file whenever the kill
// comes; and a disk that fills up in the middle of a write leaves the values written before it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <fmt/ranges.h>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using store_test::Describe;
using store_test::FilesStartingWith;
using store_test::RawDb;
using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

// Steps write their items into a ring of slots, so that the file stays the size of a player's
// settings however many kills it goes through.
constexpr int kSlots = 512;
std::string Key(int i) { return fmt::format("item{:03}", i % kSlots); }
std::string Payload(int i) { return fmt::format("{}:{}", i, std::string(40, char('a' + i % 26))); }
// Every tenth step deletes the item written five steps before it.
bool DeletedBy(int item, int step) { return item % 10 == 4 && step >= item + 5; }

// What a slot holds once step `last` has finished: the payload of the latest step that wrote
// it, or nothing when that item was deleted or no step has come to the slot yet.
std::optional<std::string> Expected(int slot, int last) {
  const int writer = last - ((last - slot) % kSlots + kSlots) % kSlots;
  if (writer < 0 || DeletedBy(writer, last)) return std::nullopt;
  return Payload(writer);
}

// Step i writes its item, sometimes deletes an older item, and writes the counter last, so that
// a writer started again after a kill redoes a step it had not finished; after the step it sends
// i down the pipe. Runs until killed.
[[noreturn]] void Writer(const std::filesystem::path& file, int reportFd) {
  const auto store = SettingsStore::Open(file);
  for (int i = store->GetInt("last step", -1) + 1;; ++i) {
    store->SetString(Key(i), Payload(i));
    if (i % 10 == 9) store->DeleteKey(Key(i - 5));
    store->SetInt("last step", i);
    if (!store->IsPersistent()) std::_Exit(3);
    const int32_t report = i;
    if (write(reportFd, &report, sizeof report) != sizeof report) std::_Exit(4);
  }
}

// Starts a writer, kills it once `reports` more steps have been reported and returns the last
// step reported (-1 when none).
int RunAndKill(const std::filesystem::path& file, int reports, std::string& failure) {
  int fds[2];
  if (pipe(fds) != 0) {
    failure = "pipe failed";
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Log::ClearSinks();
    Writer(file, fds[1]);
  }
  close(fds[1]);
  int last = -1, seen = 0;
  bool killed = false;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 60'000) <= 0) {
      failure = "writer stopped reporting";
      break;
    }
    int32_t report = 0;
    const ssize_t n = read(fds[0], &report, sizeof report);
    if (n != sizeof report) break;  // the writer is gone and the pipe is drained
    last = report;
    if (++seen == reports && !killed) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  if (!killed) kill(child, SIGKILL);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
    failure = fmt::format("writer ended on its own (status {:#x})", status);
  return last;
}

// How many steps each writer reports before it is killed: mostly a few, so that kills land
// early in a writer's life too (opening, the first writes), and every twentieth a long run that
// takes the WAL past its automatic checkpoint, so that kills also land in those.
std::vector<int> KillPoints() {
  std::vector<int> points;
  std::mt19937 random(20);
  for (int i = 0; i < 200; ++i)
    points.push_back(i % 20 == 19 ? 600 + static_cast<int>(random() % 800)
                                  : 1 + static_cast<int>(random() % 30));
  return points;
}

TEST(store_CrashSafety, KilledWriterLosesNoFinishedWrite) {
  // In memory: a kill leaves what the page cache holds either way, and syncs cost nothing.
  TempDir dir(store_test::Place::Memory);
  const auto file = dir / "settings.db";
  int previous = -1;
  int wrong = 0;
  for (const int reports : KillPoints()) {
    SCOPED_TRACE(fmt::format("killed after {} more steps", reports));
    std::string failure;
    const int last = RunAndKill(file, reports, failure);
    ASSERT_EQ(failure, "");
    ASSERT_GE(last, previous + reports);

    {
      RawDb raw(file);
      EXPECT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
    }
    ScopedLogCapture log;
    const auto store = SettingsStore::Open(file);
    EXPECT_EQ(log.sink().Size(), 0u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    ASSERT_TRUE(store->IsPersistent());
    // The step after the last report may have finished some of its writes too.
    const int lastStep = store->GetInt("last step", -1);
    EXPECT_TRUE(lastStep == last || lastStep == last + 1) << lastStep << " vs " << last;
    for (int slot = 0; slot < kSlots; ++slot) {
      const std::optional<std::string> value =
          store->HasKey(Key(slot)) ? std::optional(store->GetString(Key(slot))) : std::nullopt;
      const bool ok = value == Expected(slot, last) || value == Expected(slot, last + 1);
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << Key(slot) << " = " << value.value_or("<missing>") << " after step "
                      << last;
    }
    if (HasFailure()) return;
    previous = last;
  }
  EXPECT_EQ(wrong, 0) << "reported writes lost";
}

// ---- Kills during a recovery ------------------------------------------------------------------

// A store whose file has one kind of damage, as bytes to put in place; made once per case.
struct DamagedStore {
  const char* name;
  std::function<std::string(const std::filesystem::path& scratch)> make;
  int kills;
};

std::string Key(const char* prefix, int i) { return fmt::format("{}{:04}", prefix, i); }

// A player's few dozen entries, in a file whose free-page list (left by deleted entries) is
// scribbled over: every entry still reads.
std::string FreeListDamaged(const std::filesystem::path& scratch) {
  {
    const auto store = SettingsStore::Open(scratch);
    for (int i = 0; i < 400; ++i) store->SetString(Key("gone", i), std::string(200, 'g'));
    for (int i = 0; i < 58; ++i) store->SetString(Key("key", i), fmt::format("{}:{}", i, "value"));
    for (int i = 0; i < 400; ++i) store->DeleteKey(Key("gone", i));
    EXPECT_TRUE(store->Save());
  }
  std::string bytes = ReadBytes(scratch);
  const auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  const uint32_t trunk = be32(32);  // the first trunk page of the free list
  EXPECT_GT(trunk, 1u);
  for (size_t i = (trunk - 1) * 4096; i < trunk * 4096 && i < bytes.size(); ++i) bytes[i] = '\xa5';
  return bytes;
}

// A large store (3,014 entries) with one leaf page in the middle scribbled over.
std::string LeafDamaged(const std::filesystem::path& scratch) {
  {
    const auto store = SettingsStore::Open(scratch);
    for (int i = 0; i < 3014; ++i)
      store->SetString(Key("key", i), fmt::format("{}:{}", i, std::string(90, 'v')));
    EXPECT_TRUE(store->Save());
  }
  const std::vector<std::string> leaves = RawDb(scratch).Column(
      "SELECT pageno FROM dbstat WHERE name = 'settings' AND "
      "pagetype = 'leaf' ORDER BY path");
  EXPECT_GT(leaves.size(), 20u);
  const size_t page = std::stoul(leaves[leaves.size() / 2]);
  std::string bytes = ReadBytes(scratch);
  for (size_t i = (page - 1) * 4096; i < page * 4096; ++i) bytes[i] = '\xa5';
  return bytes;
}

// How long a start that recovers the file takes, from fork to exit (to spread the kills over).
std::chrono::nanoseconds RecoveryTime(const std::string& bytes) {
  std::vector<std::chrono::nanoseconds> times;
  for (int i = 0; i < 3; ++i) {
    TempDir dir(store_test::Place::Memory);
    WriteBytes(dir / "settings.db", bytes);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      Log::ClearSinks();
      SettingsStore::Open(dir / "settings.db");
      std::_Exit(0);
    }
    waitpid(child, nullptr, 0);
    times.push_back(std::chrono::steady_clock::now() - start);
  }
  std::sort(times.begin(), times.end());
  return times[1];
}

TEST(store_CrashSafety, AKillDuringRecoveryLosesNothingSalvaged) {
  const DamagedStore cases[] = {
      {"free list damaged", FreeListDamaged, 120},
      {"one leaf of 3,014 entries damaged", LeafDamaged, 60},
  };
  for (const DamagedStore& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const std::string damaged = c.make(scratch / "scratch.db");
    // What a recovery left alone keeps.
    std::vector<std::string> salvaged;
    {
      TempDir dir;
      WriteBytes(dir / "settings.db", damaged);
      ScopedLogCapture log;
      salvaged = Describe(SettingsStore::Open(dir / "settings.db")->Entries());
      ASSERT_TRUE(log.Contains("entries that still read")) << "the file must be taken for damaged";
    }
    ASSERT_GT(salvaged.size(), 50u);

    // The kills sweep the whole recovery, from before it starts to after it has ended.
    const auto span = RecoveryTime(damaged) * 5 / 4;
    int lost = 0, extraCopies = 0;
    for (int k = 0; k < c.kills; ++k) {
      // In memory: a kill leaves what the page cache holds either way, and syncs cost nothing.
      TempDir dir(store_test::Place::Memory);
      const auto file = dir / "settings.db";
      WriteBytes(file, damaged);
      const pid_t child = fork();
      if (child == 0) {
        Log::ClearSinks();
        SettingsStore::Open(file);
        std::_Exit(0);
      }
      std::this_thread::sleep_for(span * k / c.kills);
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);

      ScopedLogCapture log;
      const auto store = SettingsStore::Open(file);
      EXPECT_TRUE(store->IsPersistent()) << store->problem();
      if (Describe(store->Entries()) != salvaged && ++lost <= 3)
        ADD_FAILURE() << fmt::format("kill {} ({} of {} entries): {}", k, store->Entries().size(),
                                     salvaged.size(), fmt::join(log.Lines(), "\n"));
      size_t copies = 0;
      for (const auto& f : FilesStartingWith(dir.path(), "settings.db.damaged-"))
        copies += !f.string().ends_with("-wal");
      extraCopies += copies != 1;
      EXPECT_EQ(RawDb(file).Scalar("PRAGMA integrity_check"), "ok");
    }
    EXPECT_EQ(lost, 0) << "kills that lost salvaged entries, of " << c.kills;
    EXPECT_EQ(extraCopies, 0) << "the damaged file must be set aside once";
  }
}

// The file-size limit makes the disk full for this process only; the child dies with it, without
// a Save(), as a game killed on a full phone would. Exit code 0 is success, anything else comes
// with a reason on stderr.
[[noreturn]] void FullDiskWriter(const std::filesystem::path& file) {
  const auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
  };
  std::signal(SIGXFSZ, SIG_IGN);
  ScopedLogCapture log;
  const auto store = SettingsStore::Open(file);
  store->SetString("coins", "500");
  store->SetInt("lives", 3);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::filesystem::file_size(file.string() + "-wal");
  setrlimit(RLIMIT_FSIZE, &limit);
  store->SetString("coins", std::string(256 * 1024, '9'));
  store->SetInt("lives", 4);
  if (log.sink().Size() != 1 || log.sink().Entries()[0].level != LogLevel::Error ||
      !log.Contains(file.string()))
    fail("the failed write was not logged once, naming the file");
  if (store->IsPersistent() || store->problem().empty())
    fail("the store does not say that its values are not on disk");
  std::_Exit(0);
}

TEST(store_CrashSafety, AFullDiskLeavesTheEarlierValuesInTheFile) {
  TempDir dir;
  const auto file = dir / "settings.db";
  const pid_t child = fork();
  if (child == 0) {
    Log::ClearSinks();
    FullDiskWriter(file);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(RawDb(file).Scalar("PRAGMA integrity_check"), "ok");
  ScopedLogCapture log;
  const auto store = SettingsStore::Open(file);
  EXPECT_EQ(store->GetString("coins"), "500");
  EXPECT_EQ(store->GetInt("lives"), 3);
  EXPECT_EQ(log.sink().Size(), 0u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
}

}  // namespace
}  // namespace engine
