// The data folder chosen from the environment, and the device id kept beside the settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <fmt/ranges.h>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using store_test::ReadBytes;
using store_test::TempDir;
using store_test::WriteBytes;

// Upper-case digits fail too: find_first_not_of returns npos only when no character lies outside
// the set given.
bool IsLowerHexId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(store_DeviceId, MadeOnceAndKept) {
  TempDir dir;
  const auto folder = dir / "new" / "data";  // created on demand
  ScopedLogCapture log;
  const std::string id = LoadOrCreateDeviceId(folder).id;
  EXPECT_TRUE(IsLowerHexId(id)) << id;
  EXPECT_EQ(ReadBytes(folder / "device-id"), id + "\n");
  EXPECT_EQ(LoadOrCreateDeviceId(folder).id, id);
  EXPECT_EQ(log.sink().Size(), 0u);
  // No temp file left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  // Wiping the settings in the same folder keeps the identity.
  SettingsStore::Open(folder / "settings.db")->DeleteAll();
  EXPECT_EQ(LoadOrCreateDeviceId(folder).id, id);
}

TEST(store_DeviceId, EachDeviceGetsItsOwn) {
  TempDir dir;
  std::set<std::string> ids;
  for (int i = 0; i < 20; ++i) ids.insert(LoadOrCreateDeviceId(dir / std::to_string(i)).id);
  EXPECT_EQ(ids.size(), 20u);
}

// Every protected entry is named after the id, so a file that still holds it, however it was
// edited, must yield the very id it was made with.
TEST(store_DeviceId, EditedFileStillYieldsItsId) {
  const std::string id = "0123456789abcdef0123456789abcdef";
  const std::pair<const char*, std::string> cases[] = {
      {"no line feed", id},
      {"line feed", id + "\n"},
      {"CRLF", id + "\r\n"},
      {"upper case", "0123456789ABCDEF0123456789ABCDEF"},
      {"mixed case and CRLF", "0123456789AbCdEf0123456789aBcDeF\r\n"},
      {"white space around", " \t" + id + " \n\n"},
      {"byte-order mark", "\xef\xbb\xbf" + id + "\r\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteBytes(dir / "device-id", bytes);
    ScopedLogCapture log;
    EXPECT_EQ(LoadOrCreateDeviceId(dir.path()).id, id);
    EXPECT_EQ(ReadBytes(dir / "device-id"), bytes) << "the file is left as it is";
    EXPECT_EQ(log.sink().Size(), 0u);
  }
}

TEST(store_DeviceId, FileWithoutAnIdIsSetAsideNotOverwritten) {
  const std::string valid = "0123456789abcdef0123456789abcdef";
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"too short", valid.substr(1)},
      {"too long", valid + "0"},
      {"not hex", "0123456789abcdef0123456789abcdeg"},
      {"two ids", valid + "\n" + valid + "\n"},
      {"binary", std::string("\0\xff\x01", 3) + valid},
      {"huge", std::string(100000, ' ') + valid},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteBytes(dir / "device-id", bytes);
    ScopedLogCapture log;
    const std::string id = LoadOrCreateDeviceId(dir.path()).id;
    EXPECT_TRUE(IsLowerHexId(id)) << id;
    EXPECT_EQ(ReadBytes(dir / "device-id"), id + "\n");
    const auto aside = store_test::FilesStartingWith(dir.path(), "device-id.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the old file is kept whole";
    ASSERT_EQ(log.sink().Size(), 1u);
    EXPECT_EQ(log.sink().Entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(aside[0].string())) << log.Lines()[0];
    EXPECT_EQ(LoadOrCreateDeviceId(dir.path()).id, id);
    EXPECT_EQ(log.sink().Size(), 1u);
  }
}

TEST(store_DeviceId, UnreadableFileIsNeverOverwritten) {
  // A folder where the file should be cannot be read as one; it is moved aside whole.
  {
    TempDir dir;
    std::filesystem::create_directory(dir / "device-id");
    WriteBytes(dir / "device-id" / "inside", "kept");
    ScopedLogCapture log;
    const std::string id = LoadOrCreateDeviceId(dir.path()).id;
    EXPECT_EQ(ReadBytes(dir / "device-id"), id + "\n");
    const auto aside = store_test::FilesStartingWith(dir.path(), "device-id.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0] / "inside"), "kept");
    EXPECT_TRUE(log.Contains("cannot be read")) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
  }
  // In a folder that cannot be changed, a damaged file stays exactly as it was.
  TempDir dir;
  const std::string damaged = "0123456789abcdef\r\n";
  WriteBytes(dir / "device-id", damaged);
  store_test::ReadOnly locked(dir.path());
  if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  ScopedLogCapture log;
  const std::string id = LoadOrCreateDeviceId(dir.path()).id;
  EXPECT_TRUE(IsLowerHexId(id)) << id;
  EXPECT_EQ(LoadOrCreateDeviceId(dir.path()).id, id) << "one id for the whole run";
  EXPECT_EQ(ReadBytes(dir / "device-id"), damaged);
  ASSERT_EQ(log.sink().Size(), 1u);
  EXPECT_EQ(log.sink().Entries()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("cannot be moved aside")) << log.Lines()[0];
}

TEST(store_DeviceId, UnsavableIdStaysTheSameForTheProcess) {
  TempDir dir;
  WriteBytes(dir / "file", "x");
  const auto folder = dir / "file" / "data";
  ScopedLogCapture log;
  const std::string id = LoadOrCreateDeviceId(folder).id;
  EXPECT_TRUE(IsLowerHexId(id)) << id;
  EXPECT_EQ(LoadOrCreateDeviceId(folder).id, id);
  ASSERT_EQ(log.sink().Size(), 1u);
  EXPECT_EQ(log.sink().Entries()[0].level, LogLevel::Error);
}

// Each protected value is named after the id, so an id that cannot be kept must say why: values
// written under it would not be found again. A link to a file that is not there (on a card that
// is out, say) names the file, and is left for when it comes back.
TEST(store_DeviceId, AnIdThatCannotBeKeptSaysWhy) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "card" / "device-id", dir / "device-id");
  ScopedLogCapture log;
  const DeviceId id = LoadOrCreateDeviceId(dir.path());
  EXPECT_TRUE(IsLowerHexId(id.id)) << id.id;
  EXPECT_FALSE(id.saved());
  EXPECT_NE(id.problem.find("is a link to " + (dir / "card" / "device-id").string() +
                            ", which does not exist"),
            std::string::npos)
      << id.problem;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "device-id")) << "the link is left as it was";
  const DeviceId again = LoadOrCreateDeviceId(dir.path());
  EXPECT_EQ(again.id, id.id);
  EXPECT_EQ(again.problem, id.problem);
  EXPECT_EQ(log.sink().Size(), 1u) << "said once";

  TempDir fine;
  EXPECT_TRUE(LoadOrCreateDeviceId(fine.path()).saved());
}

// A process killed while it saved a new id leaves its temp file; an old one is removed, a new one
// may be another process's save under way and is left.
TEST(store_DeviceId, TempFilesLeftByAKillAreRemoved) {
  TempDir dir;
  WriteBytes(dir / "device-id.tmp-Ab12Cd", "0123");
  WriteBytes(dir / "device-id.tmp-Ef34Gh", "4567");
  std::filesystem::last_write_time(
      dir / "device-id.tmp-Ab12Cd",
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  LoadOrCreateDeviceId(dir.path());
  EXPECT_FALSE(std::filesystem::exists(dir / "device-id.tmp-Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(dir / "device-id.tmp-Ef34Gh"));
}

// Sets or unsets environment variables for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the change, as setenv() and unsetenv() may
    // overwrite or move what getenv() pointed to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // An empty optional means the variable was unset, and it is then unset again rather than left
  // with an empty value.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer and used again in the destructor, so the name must outlive the object; the
  // callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(store_DataDir, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An unset, an empty and a relative XDG_DATA_HOME all fall back to .local/share under HOME; only
  // the absolute path of the first case is used.
  const Case cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/lanerunner"},
      {nullptr, "/home/p", "/home/p/.local/share/lanerunner"},
      {"", "/home/p", "/home/p/.local/share/lanerunner"},
      {"relative/data", "/home/p", "/home/p/.local/share/lanerunner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
