#pragma once
// File-system steps the store needs beyond std::filesystem: renames that never replace, syncing
// a folder so that a new or renamed entry survives a power cut, setting a damaged file aside,
// keeping only the newest damaged copies, small files written whole, and a lock on a folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::store_detail {

// 0, or the errno value; EEXIST when `to` exists (it is then left untouched).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// 0, or the errno value.
int SyncFolder(const std::filesystem::path& folder);

// Renames `file` to "<file>.damaged-<UTC time>" ("-2", "-3" ... when that is taken), never over
// an earlier one. 0 with the new name in `aside`, or the errno value.
int MoveAside(const std::filesystem::path& file, std::filesystem::path& aside);
// The same name, made as a second link to the file, which stays where it is: the file can then
// be replaced in one rename and is never missing. EPERM, EXDEV or ENOTSUP where the file system
// has no links.
int LinkAside(const std::filesystem::path& file, std::filesystem::path& aside);
// A copy set aside earlier that is the very file (another link to it), or empty.
std::filesystem::path AsideLinkOf(const std::filesystem::path& file);

// Removes all but the newest `keep` copies of `file` set aside as damaged (with the journals
// set aside beside them). Folders are left alone: they were set aside whole, with what a user
// put in them.
void PruneDamagedCopies(const std::filesystem::path& file, size_t keep);

// Removes "<file>.tmp-*" files that are older than a few minutes: what a process killed halfway
// through writing `file` left behind. A younger one may be another process's write in progress.
void RemoveStaleTemps(const std::filesystem::path& file);

// Writes `text` to a new temporary file beside `file` ("<file>.tmp-XXXXXX"), synced when `sync`
// is set, and names it in `temp`. 0, or the errno value (nothing is left behind then).
int WriteTemp(const std::filesystem::path& file, std::string_view text, bool sync,
              std::string& temp);

// An exclusive lock on a folder for as long as it lives, held against other processes that take
// it (advisory: flock). Waits for a holder to let go; a process that dies lets go.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace engine::store_detail
