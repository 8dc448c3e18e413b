/*
 * Wraps the POSIX calls needed to replace files without losing data in a crash; the functions that
 * return a status give 0 or an errno value. A writer fills a file with WriteTemp(), renames it
 * into place, then calls SyncFolder(), in that order. Damaged files get a free dated name from
 * SetAside(), and PruneDamagedCopies() reads those names back through AsideOrder() to find the
 * oldest. No state is shared in memory: the file names alone link the steps.
 */
#include "engine/store/FileOps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>
#include <vector>

#include <fmt/format.h>

namespace engine::store_detail {

namespace fs = std::filesystem;

int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE  // a C library without renameat2 (a web page's) goes on below
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the call.
  // Any other error, EEXIST included, is final.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // The file system cannot refuse to replace; a hard link can, where links exist.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
  if (errno == EEXIST) return EEXIST;
  std::error_code ec;
  // symlink_status() looks at the name itself, so a dangling link at `to` also counts as taken.
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent_path(), which stands for the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int rc = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return rc;
}

namespace {

constexpr std::string_view kDamaged = ".damaged-";

// Tries `place(aside)` under "<file>.damaged-<UTC time>", then "-2", "-3" ... while the name is
// taken.
template <typename Place>
int SetAside(const fs::path& file, fs::path& aside, Place place) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = file.string() + std::string(kDamaged) + stamp;
  // `place` itself reports a taken name as EEXIST, so no separate check can go stale. A second
  // copy within the same second gets "-2"; after 1000 names EEXIST goes to the caller.
  for (int n = 1;; ++n) {
    aside = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
    const int err = place(aside);
    if (err != EEXIST || n == 1000) return err;
  }
}

// Where a name set aside by SetAside() stands among the others: its time, then its number.
// False for a name of another form.
bool AsideOrder(std::string_view name, std::string_view prefix, std::tuple<std::string, int>& at) {
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  constexpr size_t kStamp = 15;  // YYYYmmdd-HHMMSS
  if (name.size() < kStamp) return false;
  const std::string_view stamp = name.substr(0, kStamp);
  if (!std::all_of(stamp.begin(), stamp.end(),
                   [](char c) { return c == '-' || std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  name.remove_prefix(kStamp);
  // A name without a suffix counts as number 1, ahead of "-2". Numbers compare as integers, so
  // "-10" comes after "-9", which text order would reverse.
  int n = 1;
  if (!name.empty()) {
    if (name[0] != '-') return false;
    const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size()) return false;
  }
  at = {std::string(stamp), n};
  return true;
}

}  // namespace

int MoveAside(const fs::path& file, fs::path& aside) {
  return SetAside(file, aside, [&](const fs::path& to) { return RenameNoReplace(file, to); });
}

int LinkAside(const fs::path& file, fs::path& aside) {
  return SetAside(file, aside, [&](const fs::path& to) {
    return ::link(file.c_str(), to.c_str()) == 0 ? 0 : errno;
  });
}

fs::path AsideLinkOf(const fs::path& file) {
  struct stat self {};
  // With a single link there is no other name to find, so the folder is not searched.
  if (::stat(file.c_str(), &self) != 0 || self.st_nlink < 2) return {};
  const std::string prefix = file.filename().string() + std::string(kDamaged);
  std::error_code ec;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    struct stat other {};
    // Inode numbers are unique only within one device, so both must match.
    if (::stat(entry.path().c_str(), &other) == 0 && other.st_ino == self.st_ino &&
        other.st_dev == self.st_dev)
      return entry.path();
  }
  return {};
}

void PruneDamagedCopies(const fs::path& file, size_t keep) {
  const std::string prefix = file.filename().string() + std::string(kDamaged);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // Each copy with the journal set aside beside it ("<copy>-wal").
  std::map<std::tuple<std::string, int>, std::vector<fs::path>> copies;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || entry.is_directory(ec)) continue;
    std::string_view base = name;
    // The journal gets its copy's key, so the pair counts once towards `keep` and is removed
    // together.
    if (base.ends_with("-wal")) base.remove_suffix(4);
    std::tuple<std::string, int> at;
    if (AsideOrder(base, prefix, at)) copies[at].push_back(entry.path());
  }
  if (copies.size() <= keep) return;
  auto end = copies.begin();
  // The map runs from oldest to newest: with 5 copies and `keep` 3, the first 2 go. The check
  // above also keeps this subtraction from wrapping.
  std::advance(end, copies.size() - keep);
  for (auto it = copies.begin(); it != end; ++it)
    for (const fs::path& path : it->second) fs::remove(path, ec);
}

void RemoveStaleTemps(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".tmp-";
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    std::error_code timeError;
    const auto when = fs::last_write_time(entry.path(), timeError);
    // A file whose time cannot be read is kept, as its age is unknown.
    if (!timeError && when < old && entry.is_regular_file(timeError)) fs::remove(entry.path(), ec);
  }
}

int WriteTemp(const fs::path& file, std::string_view text, bool sync, std::string& temp) {
  temp = file.string() + ".tmp-XXXXXX";
  // mkstemp() writes the name it chose over the X's in `temp`. Being in the same folder, the file
  // can be renamed onto `file`.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  size_t done = 0;
  int error = 0;
  while (done < text.size() && error == 0) {
    // A write may be short: if 20 of 33 bytes go out, the next round sends the other 13. An
    // interrupted write is tried again.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
  }
  // Synced before the caller renames it, or a crash could leave the final name on incomplete
  // contents.
  if (error == 0 && sync && ::fsync(fd) != 0) error = errno;
  // Some file systems report a failed write only at close; an earlier error takes precedence.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

FolderLock::FolderLock(const fs::path& folder) {
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Without the lock the steps still run; they are only not kept apart from another process's.
  while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

FolderLock::~FolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine::store_detail
