#include "engine/store/DataDir.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/FileOps.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "lanerunner";

// The id in the file's text: 32 hex digits in either case, with white space (and a byte-order
// mark an editor may add) around them; empty when there is none. The id is used in lower case,
// as it was made: every protected entry name is derived from it.
std::string IdIn(std::string_view text) {
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  constexpr std::string_view kWhite = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(kWhite) - first + 1);
  if (text.size() != 32 || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
      }))
    return {};
  std::string id(text);
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

enum class ReadState { Missing, Read, Unreadable, DanglingLink };

// Enough of the file to hold an id with generous white space; a longer file holds no id.
ReadState ReadHead(const fs::path& file, std::string& text, int& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    std::error_code ec;
    if (error == ENOENT && fs::is_symlink(fs::symlink_status(file, ec))) {
      text = fs::read_symlink(file, ec).string();
      return ReadState::DanglingLink;
    }
    return error == ENOENT ? ReadState::Missing : ReadState::Unreadable;
  }
  std::array<char, 4096> buffer;
  size_t size = 0;
  ssize_t n = 0;
  while (size < buffer.size() &&
         (n = ::read(fd, buffer.data() + size, buffer.size() - size)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return ReadState::Unreadable;
    }
    size += static_cast<size_t>(n);
  }
  ::close(fd);
  text.assign(buffer.data(), size);
  return ReadState::Read;
}

std::string NewId() {
  std::array<unsigned char, 16> bytes;
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  std::string hex;
  for (unsigned char b : bytes) fmt::format_to(std::back_inserter(hex), "{:02x}", b);
  return hex;
}

// Through a synced temp file, so a crash leaves either no file or a whole one. An existing file
// wins (EEXIST): two processes starting together settle on one id.
int WriteId(const fs::path& file, std::string_view id) {
  std::string temp;
  int error = store_detail::WriteTemp(file, fmt::format("{}\n", id), true, temp);
  if (error != 0) return error;
  error = store_detail::RenameNoReplace(temp, file);
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  return store_detail::SyncFolder(file.parent_path());
}

constexpr size_t kDamagedCopiesKept = 3;

}  // namespace

fs::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return fs::path(xdg) / kAppFolder;
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return fs::path(home) / ".local/share" / kAppFolder;
  // Services started without a login environment.
  std::array<char, 4096> buffer;
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] != '\0')
    return fs::path(found->pw_dir) / ".local/share" / kAppFolder;
  std::error_code ec;
  const fs::path fallback = fs::temp_directory_path(ec) / kAppFolder;
  Log::Warning(fmt::format("data folder: neither XDG_DATA_HOME nor HOME is set; using {}",
                           fallback.string()));
  return fallback;
}

DeviceId LoadOrCreateDeviceId(const fs::path& dataDir) {
  // Ids that could not be saved, so that one process keeps one identity.
  static std::mutex mutex;
  static std::map<fs::path, DeviceId> unsaved;
  std::lock_guard lock(mutex);

  const fs::path file = dataDir / "device-id";
  store_detail::RemoveStaleTemps(file);
  store_detail::PruneDamagedCopies(file, kDamagedCopiesKept);
  std::string text;
  int readError = 0;
  const ReadState state = ReadHead(file, text, readError);
  if (state == ReadState::Read)
    if (std::string id = IdIn(text); !id.empty()) return {id, {}};
  if (const auto it = unsaved.find(file); it != unsaved.end()) return it->second;

  DeviceId made{NewId(), {}};
  const auto unsavable = [&](std::string why) {
    Log::Error(
        fmt::format("device id: {}; the id {} holds for this run only, and what is saved "
                    "under it will not be found again",
                    why, made.id));
    made.problem = std::move(why);
    unsaved.emplace(file, made);
    return made;
  };
  // The file it names may hold the id, on a volume that is not there now: it is left for later.
  if (state == ReadState::DanglingLink)
    return unsavable(fmt::format("{} is a link to {}, which does not exist", file.string(), text));

  // Every protected entry is named after the id, so a file that may still hold it is never
  // overwritten: it is set aside for whoever can read it.
  fs::path aside;
  if (state != ReadState::Missing) {
    const std::string problem = state == ReadState::Read
                                    ? "holds no valid id"
                                    : fmt::format("cannot be read ({})", std::strerror(readError));
    if (const int err = store_detail::MoveAside(file, aside))
      return unsavable(fmt::format("{} {} and cannot be moved aside ({})", file.string(), problem,
                                   std::strerror(err)));
    Log::Warning(fmt::format(
        "device id: {} {}; moved it to {} and made a new id (protected progress saved under the "
        "old id does not read with the new one)",
        file.string(), problem, aside.string()));
  }

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  int error = ec ? ec.value() : WriteId(file, made.id);
  if (error == EEXIST) {
    // Another process started at the same moment and saved its id first.
    if (ReadHead(file, text, readError) == ReadState::Read)
      if (std::string theirs = IdIn(text); !theirs.empty()) return {theirs, {}};
  }
  if (error != 0)
    return unsavable(fmt::format("cannot save {}: {}", file.string(), std::strerror(error)));
  return made;
}

SessionLock::SessionLock(const fs::path& dataDir, Holder holder) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  fd_ = ::open((dataDir / "session.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fd_ = ::open((dataDir / "session.lock").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (holder == Holder::Tool) {
    taken_ = ::flock(fd_, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    return;
  }
  // Tools hold it for a moment: a game that starts meanwhile waits for them.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    if (std::chrono::steady_clock::now() > giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  taken_ = false;
}

SessionLock::~SessionLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
