#include "engine/store/DataDir.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/FileOps.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "lanerunner";

bool IsDeviceId(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The id in the file's text, which may end in one line feed; empty when there is none.
std::string IdIn(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  return IsDeviceId(text) ? std::string(text) : std::string();
}

enum class ReadState { Missing, Read, Unreadable };

// A valid file is 33 bytes; reading a little more is enough to tell it from anything else.
ReadState ReadHead(const fs::path& file, std::string& text, int& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == ENOENT ? ReadState::Missing : ReadState::Unreadable;
  }
  std::array<char, 64> buffer;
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

// Through a synced temp file, so a crash leaves either no file or a whole one. Without `replace`
// an existing file wins (EEXIST): two processes starting together settle on one id.
int WriteId(const fs::path& file, std::string_view id, bool replace) {
  std::string temp = file.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  const std::string text = fmt::format("{}\n", id);
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       ::fsync(fd) == 0;
  int error = written ? 0 : (errno ? errno : EIO);
  ::close(fd);
  if (error == 0) {
    if (replace)
      error = std::rename(temp.c_str(), file.c_str()) == 0 ? 0 : errno;
    else
      error = store_detail::RenameNoReplace(temp, file);
  }
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  return store_detail::SyncFolder(file.parent_path());
}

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

std::string LoadOrCreateDeviceId(const fs::path& dataDir) {
  // Ids that could not be saved, so that one process keeps one identity.
  static std::mutex mutex;
  static std::map<fs::path, std::string> unsaved;
  std::lock_guard lock(mutex);

  const fs::path file = dataDir / "device-id";
  std::string text;
  int readError = 0;
  const ReadState state = ReadHead(file, text, readError);
  if (state == ReadState::Read)
    if (std::string id = IdIn(text); !id.empty()) return id;
  if (const auto it = unsaved.find(file); it != unsaved.end()) return it->second;

  const std::string problem = state == ReadState::Read
                                  ? "holds no valid id"
                                  : fmt::format("cannot be read ({})", std::strerror(readError));
  std::string id = NewId();
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  int error = ec ? ec.value() : WriteId(file, id, state != ReadState::Missing);
  if (error == EEXIST) {
    if (ReadHead(file, text, readError) == ReadState::Read)
      if (std::string theirs = IdIn(text); !theirs.empty()) return theirs;
    error = WriteId(file, id, true);
  }
  if (error != 0) {
    Log::Error(fmt::format("device id: cannot save {}: {}; the id {} holds for this run only",
                           file.string(), std::strerror(error), id));
    unsaved.emplace(file, id);
    return id;
  }
  if (state != ReadState::Missing)
    Log::Warning(
        fmt::format("device id: {} {}; replaced it with a new id", file.string(), problem));
  return id;
}

}  // namespace engine
