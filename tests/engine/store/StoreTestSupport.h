#pragma once
// Temporary folders, raw file bytes and a second SQLite connection for looking at store files
// from the outside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/store/SettingsStore.h"

namespace store_test {

namespace fs = std::filesystem;

// Where TempDir makes its folder: the system's temp folder, or one in memory (tmpfs), for tests
// of what processes see of each other's files, where a sync to disk only costs time.
enum class Place { Disk, Memory };

class TempDir {
 public:
  explicit TempDir(Place place = Place::Disk) {
    static std::atomic<int> counter{0};
    std::error_code ec;
    const fs::path base = place == Place::Memory && fs::is_directory("/dev/shm", ec)
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    path_ = base / fmt::format("lr-store-{}-{}-{}", ::getpid(), counter++, std::random_device{}());
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Makes a file or folder unwritable for as long as it lives: by its mode, or for root (whom
// modes do not stop) by the immutable attribute. ok() is false where that is not possible.
class ReadOnly {
 public:
  explicit ReadOnly(fs::path path) : path_(std::move(path)) {
    // The effective user decides which kind of lock is used. The destructor asks the same question
    // again to undo it, so the user must not change while the guard lives.
    if (::geteuid() != 0) {
      std::error_code ec;
      fs::permissions(path_, kWrite, fs::perm_options::remove, ec);
      ok_ = !ec;
    } else {
      ok_ = SetImmutable(true);
    }
  }
  ~ReadOnly() {
    if (!ok_) return;
    if (::geteuid() != 0) {
      std::error_code ec;
      fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ec);
    } else {
      SetImmutable(false);
    }
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  bool ok() const { return ok_; }

 private:
  static constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

  bool SetImmutable(bool on) const {
    // A read-only descriptor is enough for the flag calls, and a writable one would not do: an
    // immutable file refuses to open for writing, so the attribute could not be cleared again.
    // O_NONBLOCK keeps the open from waiting on a pipe.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first and only the immutable bit is changed, so other attributes
    // survive. A file system without these flags fails here, and the constructor then leaves ok()
    // false.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  fs::path path_;
  bool ok_ = false;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Byte strings too long to print: says where they first differ.
inline testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // With both ends given, the comparison stops at the shorter string. For "abc" against "abcd" the
  // reported offset is 3, the length they share.
  const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return testing::AssertionFailure()
         << fmt::format("{} bytes, expected {}; first difference at offset {}", actual.size(),
                        expected.size(), diff.first - actual.begin());
}

// Files in `dir` whose name starts with `prefix`, sorted.
inline std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  // Directory iteration has no fixed order, so the sort is what makes the result repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

// One line per entry, floats by bit pattern, so that -0, NaN payloads and embedded NULs show.
inline std::string Describe(const std::string& key, engine::SettingType type,
                            const engine::SettingValue& value) {
  const std::string shownKey = fmt::format("{:?}", key);
  switch (type) {
    case engine::SettingType::Int:
      return fmt::format("{} int {}", shownKey, std::get<int32_t>(value));
    case engine::SettingType::Float:
      // The width of 10 counts the 0x prefix, which leaves eight digits: 1.0 prints as 0x3f800000
      // and -0 as 0x80000000.
      return fmt::format("{} float {:#010x}", shownKey,
                         std::bit_cast<uint32_t>(std::get<float>(value)));
    case engine::SettingType::String:
      return fmt::format("{} string {:?}", shownKey, std::get<std::string>(value));
  }
  return "?";
}

inline std::vector<std::string> Describe(const std::vector<engine::SettingEntry>& entries) {
  std::vector<std::string> lines;
  for (const auto& e : entries) lines.push_back(Describe(e.key, e.type, e.value));
  return lines;
}

// A plain connection to a store file, as a tool would open it.
class RawDb {
 public:
  explicit RawDb(const fs::path& file, bool create = false) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    // SQLite can hand back a handle even when opening fails, and that handle must be closed too.
    // The null left in db_ makes ok() false and the destructor's close a no-op.
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  bool ok() const { return db_ != nullptr; }
  sqlite3* get() const { return db_; }

  // The first column of every row, as text; "error: ..." when the statement fails.
  std::vector<std::string> Column(const std::string& sql) const {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      return {std::string("error: ") + sqlite3_errmsg(db_)};
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      // SQLite owns this text only until the next step or finalize, so it is copied at once. An
      // SQL NULL becomes the word NULL.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out.emplace_back(text ? text : "NULL");
    }
    // A failure part-way keeps the rows already read and adds the error as the last line.
    if (rc != SQLITE_DONE) out.push_back(std::string("error: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return out;
  }
  // An empty result means either no row or an empty first value; a statement that fails to prepare
  // returns its error text.
  std::string Scalar(const std::string& sql) const {
    const auto rows = Column(sql);
    return rows.empty() ? "" : rows.front();
  }
  bool Exec(const std::string& sql) const {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // The rows of the settings table decoded the way the file format defines them.
  std::vector<std::string> SettingsRows() const {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings ORDER BY key", -1, &stmt,
                           nullptr) != SQLITE_OK)
      return {std::string("error: ") + sqlite3_errmsg(db_)};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto text = [&](int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        // The text is fetched before its byte count because fetching may convert the value and
        // change its length. Passing the count keeps embedded NULs.
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
      };
      const auto type = static_cast<engine::SettingType>(sqlite3_column_int(stmt, 1));
      engine::SettingValue value;
      // A float is stored as the integer made of its 32 bits, so 1065353216 is 0x3f800000, or 1.0.
      // Other types are read as text, and one that Describe does not know comes out as "?".
      if (type == engine::SettingType::Int)
        value = static_cast<int32_t>(sqlite3_column_int64(stmt, 2));
      else if (type == engine::SettingType::Float)
        value = std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(stmt, 2)));
      else
        value = text(2);
      out.push_back(Describe(text(0), type, value));
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace store_test
