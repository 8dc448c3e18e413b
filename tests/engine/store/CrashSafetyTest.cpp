// A writer killed with SIGKILL at arbitrary points: every write it had reported finished must be
// in the file, and the file must stay sound, across several kills of the same file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using store_test::RawDb;
using store_test::TempDir;

std::string Key(int i) { return fmt::format("item{:06}", i); }
std::string Payload(int i) { return fmt::format("{}:{}", i, std::string(300, char('a' + i % 26))); }
// Every tenth step deletes the item written five steps before it.
bool DeletedBy(int item, int step) { return item % 10 == 4 && step >= item + 5; }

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

TEST(store_CrashSafety, KilledWriterLosesNoFinishedWrite) {
  TempDir dir;
  const auto file = dir / "settings.db";
  // The longer runs take the WAL past its automatic checkpoint, so kills also land in those.
  const int killAfter[] = {1, 150, 2500, 40, 1200};
  int previous = -1;
  for (const int reports : killAfter) {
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
    int wrong = 0;
    for (int i = 0; i <= last; ++i) {
      const std::string value = store->GetString(Key(i), "<missing>");
      const bool ok = DeletedBy(i, last)       ? !store->HasKey(Key(i))
                      : DeletedBy(i, last + 1) ? !store->HasKey(Key(i)) || value == Payload(i)
                                               : value == Payload(i);
      if (!ok && ++wrong <= 5) ADD_FAILURE() << Key(i) << " = " << value;
    }
    EXPECT_EQ(wrong, 0);
    previous = last;
  }
}

}  // namespace
}  // namespace engine
