#pragma once
// Where the player's data lives, and the identity of this device.
// Read once by the application at start-up, before any engine. A folder or file that cannot be
// used never stops the game (see LoadOrCreateDeviceId).
#include <filesystem>
#include <string>

namespace engine {

// $XDG_DATA_HOME/lanerunner, else $HOME/.local/share/lanerunner. Relative XDG paths are ignored,
// as the XDG base-directory rules ask.
std::filesystem::path DefaultDataDir();

struct DeviceId {
  std::string id;
  // Why the id is not kept in the folder (empty while it is): every protected entry is named
  // after the id, so values written under an unsaved one are never found again.
  std::string problem;
  bool saved() const { return problem.empty(); }
};

// 32 lowercase hex digits, random, made once and kept in "device-id" in dataDir (creating the
// folder). Kept out of the settings file so that wiping the settings keeps the identity. The file
// is read tolerantly (white space around the id, either case). A file that holds no id or cannot
// be read is moved aside as "device-id.damaged-<time>", never overwritten, and a new id is made
// (the newest few such copies are kept). When the id cannot be saved (an unwritable folder, a
// file that cannot be moved aside, a link to a file that is not there), the same unsaved id and
// the reason are returned for the rest of the process, and the log says so once.
DeviceId LoadOrCreateDeviceId(const std::filesystem::path& dataDir);

// Who uses a data folder: the game holds it for its whole session, tools share it while they run.
// A tool's change made while a game runs would be written over by the game's own values, so a
// tool that cannot take it must not change anything. Advisory (flock on "session.lock" in the
// folder); a process that dies lets go.
class SessionLock {
 public:
  enum class Holder { Game, Tool };
  // A game waits a few seconds for tools to finish. A folder where the lock file cannot be made
  // is taken as free: no game can write there either.
  SessionLock(const std::filesystem::path& dataDir, Holder holder);
  ~SessionLock();
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;
  // False when another process's game holds the folder.
  bool taken() const { return taken_; }

 private:
  int fd_ = -1;
  bool taken_ = true;
};

}  // namespace engine
