/*
 * Puts a pass-through VFS in front of SQLite's default one and keeps, beside the real files, a
 * model of what a power cut could leave of them. Calls on an open file go through kMethods to the
 * real file in the same block. Writes, truncations, syncs and deletions first count a step, then
 * change the model, and only then touch the real file, so an action set with At sees the state
 * before the operation. Syncs of folders come in another way, through the fsync and fdatasync
 * defined at the end. CutInto turns the model into the files of one possible outcome.
 */
#include "tests/engine/store/PowerCut.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace store_test {
namespace {

namespace fs = std::filesystem;

// The VFS that was the default when Install first ran. Its functions expect their own VFS object,
// so forwarded calls pass g_real and not the shim they were called with.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
// Keeps the fsync replacements below from calling Install, and so registering the VFS, in a
// process where no test has asked for it.
bool g_installed = false;

// Our part of an open file; the real VFS's part follows it in the same block.
struct ShimFile {
  // Must stay the first member: SQLite hands around sqlite3_file pointers, and Shim casts them
  // straight to ShimFile.
  sqlite3_file base;
  std::string* path;  // null for files without a name (SQLite's temporary files)
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
// The real part must be as aligned as SQLite aligns the whole block.
static_assert(sizeof(ShimFile) % 8 == 0);

ShimFile* Shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Shim(f)->real(); }
// The real file's method table. The table in f itself is kMethods, so a call through that one
// would come back to the shim without end.
const sqlite3_io_methods* M(sqlite3_file* f) { return Real(f)->pMethods; }

// Reads the real file past the shim. An empty file, or one whose size cannot be had, gives an
// empty string.
std::string ReadWhole(sqlite3_file* real) {
  sqlite3_int64 size = 0;
  if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  real->pMethods->xRead(real, bytes.data(), static_cast<int>(size), 0);
  return bytes;
}

// Frees the path that Open allocated; the block itself is SQLite's. For a file without a name the
// path is null, and deleting that does nothing.
int Close(sqlite3_file* f) {
  const int rc = M(f)->xClose(Real(f));
  delete Shim(f)->path;
  Shim(f)->path = nullptr;
  return rc;
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return M(f)->xRead(Real(f), out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Files without a name stay out of the model: they count no steps and appear in no cut.
  if (Shim(f)->path) {
    PowerCut::Install().Step();
    PowerCut::Install().Wrote(*Shim(f)->path, offset, data, amount);
  }
  return M(f)->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Shim(f)->path) {
    PowerCut::Install().Step();
    PowerCut::Install().Truncated(*Shim(f)->path, size);
  }
  return M(f)->xTruncate(Real(f), size);
}
// The model decides what a sync keeps: the real disk's sync plays no part, and is skipped.
int Sync(sqlite3_file* f, int) {
  if (Shim(f)->path) {
    PowerCut::Install().Step();
    // Writes and truncations are passed on before they return, so the real file holds them by now,
    // and its whole content is what this sync makes durable.
    PowerCut::Install().Synced(*Shim(f)->path, ReadWhole(Real(f)));
  }
  return SQLITE_OK;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return M(f)->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return M(f)->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return M(f)->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return M(f)->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return M(f)->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return M(f)->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { M(f)->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return M(f)->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return M(f)->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return M(f)->xUnfetch(Real(f), offset, p);
}

// Version 3 lets SQLite call the shared-memory and memory-mapping methods too, so the table is
// filled to its end. The order is the one sqlite3_io_methods declares.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  ShimFile* shim = Shim(f);
  shim->path = nullptr;
  std::error_code ec;
  // Asked before xOpen, which may create the file: afterwards a new file would look like an old
  // one and count as synced.
  const bool existed = name && fs::exists(name, ec);
  const int rc = g_real->xOpen(g_real, name, shim->real(), flags, outFlags);
  if (rc != SQLITE_OK || !shim->real()->pMethods) {
    // A null method table tells SQLite that there is nothing to close.
    f->pMethods = nullptr;
    return rc;
  }
  // The shim forwards xShmMap, xFetch and the like without looking, and older method tables do not
  // have them.
  if (shim->real()->pMethods->iVersion < 3)
    throw std::logic_error("the default VFS has file methods older than version 3");
  f->pMethods = &kMethods;
  if (name) {
    shim->path = new std::string(name);
    PowerCut::Install().Opened(*shim->path, existed, ReadWhole(shim->real()));
  }
  return SQLITE_OK;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  PowerCut::Install().Step();
  PowerCut::Install().Deleted(name, syncDir != 0);
  return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_real->xFullPathname(g_real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { g_real->xDlError(g_real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return g_real->xDlSym(g_real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return g_real->xRandomness(g_real, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return g_real->xSleep(g_real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return g_real->xGetLastError(g_real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return g_real->xCurrentTimeInt64(g_real, out);
}

// The bytes a cut keeps of one change: each sector-aligned piece with the chance `keep`.
void Apply(const PowerCut::Change& change, std::string& content, std::mt19937& random,
           double keep) {
  std::bernoulli_distribution kept(keep);
  if (change.truncation) {
    // A truncation is kept or lost whole. When it is lost, later changes are laid over the longer
    // content.
    if (kept(random)) content.resize(static_cast<size_t>(change.offset));
    return;
  }
  constexpr int64_t kSector = 512;
  const int64_t end = change.offset + static_cast<int64_t>(change.bytes.size());
  for (int64_t at = change.offset; at < end;) {
    // The end of the sector that holds `at`, or of the write if that comes first. A write of 1000
    // bytes at 700 falls into 700-1024, 1024-1536 and 1536-1700, each with a draw of its own.
    const int64_t next = std::min(end, (at / kSector + 1) * kSector);
    if (kept(random)) {
      // Growing fills with zeros, so a lost piece before a kept one leaves zero bytes in a file
      // that was shorter.
      if (content.size() < static_cast<size_t>(next)) content.resize(static_cast<size_t>(next));
      std::memcpy(content.data() + at, change.bytes.data() + (at - change.offset),
                  static_cast<size_t>(next - at));
    }
    at = next;
  }
}

}  // namespace

// The setup runs once, at the first call; later calls return the same object with its model as it
// is. The object is not freed, so the VFS can use it until the process ends.
PowerCut& PowerCut::Install() {
  static PowerCut* cut = [] {
    // Must come before the registration below, after which the default VFS is the shim itself and
    // forwarding would never end.
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    // SQLite allocates this much for an open file, so it has to hold the shim's part and the real
    // one behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "power-cut";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes it the default, so databases opened without naming a VFS go through it.
    sqlite3_vfs_register(&g_vfs, 1);
    g_installed = true;
    return new PowerCut();
  }();
  return *cut;
}

// steps_ runs on, so callers count from a steps() they took themselves.
void PowerCut::Reset() {
  files_.clear();
  atCut_ = nullptr;
  dropSyncs_ = 0;
}

// `n` is a count since the start of the process: with steps() at 40, At(45, ...) acts in the fifth
// step from now. A count already reached does not come again.
void PowerCut::At(uint64_t n, std::function<void()> at) {
  cutAt_ = n;
  atCut_ = std::move(at);
}

void PowerCut::Step() {
  ++steps_;
  if (atCut_ && steps_ == cutAt_) {
    // Taken out before the call, so that the action can set another one and steps made inside it
    // do not run it again.
    auto at = std::move(atCut_);
    atCut_ = nullptr;
    at();
  }
}

void PowerCut::Opened(const std::string& path, bool existed, std::string content) {
  // A path already known keeps its entry, so opening a file again does not turn its unsynced
  // changes into synced ones.
  const auto [it, added] = files_.try_emplace(path);
  // What was there before counts as synced; a file made now exists only once it is.
  if (added && existed) {
    it->second.durable = true;
    it->second.synced = std::move(content);
  }
}

void PowerCut::Wrote(const std::string& path, int64_t offset, const void* data, int size) {
  // The order of the changes matters, as CutInto replays them over the synced content.
  files_[path].since.push_back(
      {offset, std::string(static_cast<const char*>(data), static_cast<size_t>(size)), false});
}

void PowerCut::Truncated(const std::string& path, int64_t size) {
  files_[path].since.push_back({size, {}, true});
}

void PowerCut::Synced(const std::string& path, std::string content) {
  // A dropped sync leaves the changes unsynced in the model, while Sync still answers SQLITE_OK.
  if (dropSyncs_ > 0) {
    --dropSyncs_;
    return;
  }
  File& f = files_[path];
  f.durable = true;
  f.synced = std::move(content);
  f.since.clear();
  f.ghost = false;
  f.ghostContent.clear();
}

// A durable file deleted without a folder sync lives on as a ghost with its synced content. If a
// new, never synced file in its place is deleted too, neither branch runs, and the first ghost
// stays.
void PowerCut::Deleted(const std::string& path, bool syncDir) {
  File& f = files_[path];
  if (!syncDir && f.durable) {
    f.ghost = true;
    f.ghostContent = f.synced;
  } else if (syncDir) {
    f.ghost = false;
    f.ghostContent.clear();
  }
  f.durable = false;
  f.synced.clear();
  f.since.clear();
}

void PowerCut::FolderSynced(const std::string& folder) {
  for (auto& [path, f] : files_) {
    if (fs::path(path).parent_path() != fs::path(folder)) continue;
    // Deletions and new files of the folder are now on the disk; new files' content is not.
    f.ghost = false;
    f.ghostContent.clear();
    std::error_code ec;
    // Entries of deleted files stay in files_, so the real folder is asked: only a file that is
    // there now becomes durable.
    if (!f.durable && fs::exists(path, ec)) f.durable = true;
  }
}

void PowerCut::CutInto(const fs::path& from, const fs::path& into, std::mt19937& random,
                       double keep) const {
  fs::create_directories(into);
  std::error_code ec;
  const fs::path folder = fs::absolute(from, ec).lexically_normal();
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().string();
    // Files the model knows are written below from the model, or left out if the cut loses them.
    if (files_.count(name) || name.ends_with("-shm") || !entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), into / entry.path().filename(), ec);
  }
  std::bernoulli_distribution kept(keep);
  for (const auto& [path, f] : files_) {
    const fs::path file(path);
    if (file.parent_path().lexically_normal() != folder) continue;
    std::string content;
    bool present = f.durable;
    // The draw says whether the deletion reached the disk: with `keep` 0 the old file comes back,
    // with 1 it stays gone.
    if (f.ghost && !kept(random)) {
      // The deletion did not reach the disk, nor anything made in the file's place since.
      content = f.ghostContent;
      present = true;
    } else {
      content = f.synced;
      // A file never synced may still have reached the disk, with some of what was written.
      if (!present && !f.since.empty()) present = kept(random);
      for (const Change& change : f.since) Apply(change, content, random, keep);
    }
    // A lost file is missing from the result, not empty.
    if (!present) continue;
    std::ofstream out(into / file.filename(), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
}

}  // namespace store_test

namespace {
// The store syncs its folder itself (so that a new or renamed file survives a cut), outside the
// VFS: a sync of a folder's descriptor is seen here, on its way to the system's.
using Sync = int (*)(int);
// Tells the model of a folder's sync and then makes the real one. Syncs of regular files are only
// passed on, as the VFS has its own view of them.
int SyncedDescriptor(int fd, Sync real) {
  struct stat st {};
  if (store_test::g_installed && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    char folder[PATH_MAX];
    const ssize_t n =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), folder, sizeof folder - 1);
    // readlink writes no closing zero, so the length comes from `n`.
    if (n > 0)
      store_test::PowerCut::Install().FolderSynced(std::string(folder, static_cast<size_t>(n)));
  }
  return real(fd);
}
}  // namespace

// Being defined in the program, this is found before the C library's fsync; RTLD_NEXT gives the
// next one in line, which does the work.
extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
  return SyncedDescriptor(fd, real);
}
extern "C" int fdatasync(int fd) {
  static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
  return SyncedDescriptor(fd, real);
}
