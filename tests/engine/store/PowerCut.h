#pragma once
// What a power cut leaves of SQLite's files, for tests of the settings store and of the game
// around it. A VFS in front of the default one passes every call on unchanged, and keeps for each
// file what a cut at this moment could leave of it:
// - what the file held when it was last synced stays, whole;
// - of what was written since, a cut keeps any part: each 512-byte sector of each write, each
//   truncation, is kept or lost on its own (so writes may also survive out of order);
// - a file that was never synced may be missing; a deletion or truncation that was not synced
//   may be undone;
// - a new file, and a deletion, reach the disk with a sync of the folder (seen here however it
//   is made); a file counts as present once it has been synced, too (file systems make the
//   folder entry durable with the file's first sync, as ext4 and XFS do);
// - the shared-memory index is not kept: SQLite rebuilds it after a restart.
// Other files in the folder (the device id, the checkpoint note) are copied as they stand, which
// makes a start after the cut see them newer than a real disk would, never older.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace store_test {

class PowerCut {
 public:
  // Puts the VFS in front of the default one (once per process) and forgets every file.
  static PowerCut& Install();

  // Forgets every file; files opened from now on count as synced as they are when first opened.
  void Reset();
  // Calls `at` (once) just before the step that makes steps() reach `n`: a write, truncation,
  // sync or deletion of a file opened through the VFS.
  void At(uint64_t n, std::function<void()> at);
  uint64_t steps() const { return steps_; }
  // A disk that lies: the next `n` syncs are reported done and keep nothing.
  void DropSyncs(int n) { dropSyncs_ = n; }

  // Writes into `into` what a cut at this moment could leave of the files of folder `from`:
  // each unsynced change is kept with the chance `keep` (0: only what was synced; 1: all).
  void CutInto(const std::filesystem::path& from, const std::filesystem::path& into,
               std::mt19937& random, double keep) const;

  // The VFS's side of its files; public for its methods.
  struct Change {
    int64_t offset;
    std::string bytes;  // empty with a truncation to `offset`
    bool truncation;
  };
  struct File {
    bool durable = false;  // present after a cut
    std::string synced;    // the content as of the last sync
    std::vector<Change> since;
    // A deletion not yet made durable: the content of the file it removed, which a cut may bring
    // back in place of whatever has been made there since.
    bool ghost = false;
    std::string ghostContent;
  };
  void Step();
  void Wrote(const std::string& path, int64_t offset, const void* data, int size);
  void Truncated(const std::string& path, int64_t size);
  void Synced(const std::string& path, std::string content);
  void Deleted(const std::string& path, bool syncDir);
  void Opened(const std::string& path, bool existed, std::string content);
  void FolderSynced(const std::string& folder);

 private:
  PowerCut() = default;
  std::map<std::string, File> files_;
  uint64_t steps_ = 0;
  uint64_t cutAt_ = 0;
  std::function<void()> atCut_;
  int dropSyncs_ = 0;
};

}  // namespace store_test
