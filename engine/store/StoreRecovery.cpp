// The recovery of a damaged settings file. What still reads goes into a fresh file built beside
// it ("<file>.recovering") in one transaction and synced; only then is the damaged file set
// aside and the fresh one renamed into its place. A process killed at any point leaves either
// the damaged file with all it held, or a whole fresh file, which the next start swaps in.
// Processes that open the same file meanwhile wait for each other through a lock on the folder.
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/FileOps.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteSteps.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace store_detail;

constexpr size_t kDamagedCopiesKept = 3;

fs::path JournalOf(const fs::path& file) { return file.string() + "-wal"; }
fs::path RollbackJournalOf(const fs::path& file) { return file.string() + "-journal"; }

void RemoveRecovering(const fs::path& beside) {
  std::error_code ec;
  fs::remove(beside, ec);
  fs::remove(RollbackJournalOf(beside), ec);
}

// Whether the fresh file of a recovery is whole. It is made in one transaction that also marks
// it as ours, so a file cut short is unmarked or has its rollback journal beside it.
bool IsWhole(const fs::path& beside) {
  std::error_code ec;
  if (!fs::is_regular_file(beside, ec) || fs::exists(RollbackJournalOf(beside), ec)) return false;
  sqlite3* db = nullptr;
  bool whole = false;
  if (sqlite3_open_v2(beside.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
      SQLITE_OK) {
    int appId = 0, version = 0;
    std::string check;
    whole = Query(db, "PRAGMA application_id",
                  [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); }) == SQLITE_OK &&
            Query(db, "PRAGMA user_version",
                  [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); }) == SQLITE_OK &&
            Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) { check += ColumnText(s, 0); }) ==
                SQLITE_OK &&
            appId == SettingsStore::kApplicationId && version == SettingsStore::kSchemaVersion &&
            check == "ok";
  }
  sqlite3_close(db);
  return whole;
}

// Builds the fresh file with every row, in one synced transaction, and syncs the folder, so that
// once it stands whole the damaged file may go. Empty when done, else why not.
std::string Build(const fs::path& beside, const std::vector<SettingEntry>& rows,
                  int64_t checkpoint) {
  RemoveRecovering(beside);
  sqlite3* db = nullptr;
  std::string error;
  int rc =
      sqlite3_open_v2(beside.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // EXTRA: the commit (the journal's deletion) reaches the disk with the folder.
  if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA");
  if (rc == SQLITE_OK) {
    const std::string create = fmt::format(
        "BEGIN IMMEDIATE; {}; {}; INSERT INTO checkpoint(id, number) VALUES(1, {}); "
        "PRAGMA application_id={}; PRAGMA user_version={};",
        kCreateSettingsTable, kCreateCheckpointTable, checkpoint, SettingsStore::kApplicationId,
        SettingsStore::kSchemaVersion);
    rc = Exec(db, create.c_str());
  }
  sqlite3_stmt* insert = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kUpsertRow, -1, &insert, nullptr);
  for (auto row = rows.begin(); rc == SQLITE_OK && row != rows.end(); ++row) {
    BindRow(insert, row->key, row->value);
    rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (rc != SQLITE_OK) error = Problem(db, rc);
  if (sqlite3_close(db) != SQLITE_OK && error.empty()) error = "cannot close it";
  if (error.empty())
    if (const int err = SyncFolder(beside.parent_path())) error = std::strerror(err);
  if (!error.empty()) RemoveRecovering(beside);
  return error;
}

// Moves a journal that belongs with the damaged file to its copy, or drops it when it holds
// nothing (SQLite makes an empty one just by opening a WAL-mode file). The shared-memory index
// never holds data.
std::string MoveJournal(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  const fs::path wal = JournalOf(file);
  if (fs::exists(fs::symlink_status(wal, ec))) {
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) {
      fs::remove(wal, ec);
    } else {
      fs::path walAside = JournalOf(aside);
      const int err = aside.empty() ? MoveAside(wal, walAside) : RenameNoReplace(wal, walAside);
      if (err) return fmt::format("cannot move {}: {}", wal.string(), std::strerror(err));
    }
  }
  fs::remove(file.string() + "-shm", ec);
  return {};
}

// Sets the damaged file aside and puts the fresh one in its place. Where links exist the damaged
// file gets its second name first and is then replaced in one rename, so that the settings file
// is never missing; a copy set aside by an earlier try is found again rather than made twice.
// Empty when done, else why not; `aside` names the damaged copy (empty when an earlier try set
// it aside and it cannot be told apart).
std::string SwapIn(const fs::path& beside, const fs::path& file, fs::path& aside) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(file, ec))) {
    aside = AsideLinkOf(file);
    bool linked = !aside.empty();
    if (!linked) {
      const int err = LinkAside(file, aside);
      linked = err == 0;
      if (!linked && err != EPERM && err != EXDEV && err != ENOTSUP && err != EMLINK)
        return fmt::format("cannot be set aside ({})", std::strerror(err));
    }
    if (const std::string error = MoveJournal(file, linked ? aside : fs::path()); !error.empty())
      return error;
    if (!linked)
      if (const int err = MoveAside(file, aside))
        return fmt::format("cannot be moved aside ({})", std::strerror(err));
  } else {
    // Set aside by an earlier try, which a journal left behind would be taken for the fresh
    // file's.
    aside.clear();
    if (const std::string error = MoveJournal(file, {}); !error.empty()) return error;
  }
  if (std::rename(beside.c_str(), file.c_str()) != 0)
    return fmt::format("cannot put the fresh file in its place ({})", std::strerror(errno));
  if (const int err = SyncFolder(file.parent_path()))
    return fmt::format("cannot sync its folder ({})", std::strerror(err));
  return {};
}

}  // namespace

// Reads the rows of a sound file without writing to it.
bool SettingsStore::LoadFrom(const fs::path& file) {
  sqlite3* db = nullptr;
  bool read = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
      SQLITE_OK) {
    std::string key;
    SettingValue value;
    read = Query(db, "SELECT key, type, value FROM settings", [&](sqlite3_stmt* s) {
             if (DecodeRow(s, key, value)) values_.insert_or_assign(key, value);
           }) == SQLITE_OK;
  }
  sqlite3_close(db);
  return read;
}

void SettingsStore::Recover(std::string problem) {
  const std::string name = file_.string();
  const fs::path beside = RecoveringFile(file_);
  FolderLock lock(file_.has_parent_path() ? file_.parent_path() : fs::path("."));

  const bool resumed = IsWhole(beside);
  size_t salvaged = 0;
  if (!resumed) {
    RemoveRecovering(beside);
    // Another process may have recovered the file while this one waited for the lock.
    std::string now;
    const OpenResult result = TryOpen(now);
    if (result == OpenResult::Ok) return;
    CloseDb();
    values_.clear();
    if (result == OpenResult::Damaged) problem = now;
    std::vector<SettingEntry> rows = SalvageRows(file_);
    salvaged = rows.size();
    if (const std::string error = Build(beside, rows, ReadPromise(file_)); !error.empty()) {
      for (SettingEntry& e : rows) values_.insert_or_assign(e.key, std::move(e.value));
      problem_ = fmt::format("{} {}, and a fresh file cannot be made beside it ({})", name, problem,
                             error);
      Log::Error(fmt::format(
          "settings: {}; the {} entries that still read live in memory for this run only", problem_,
          salvaged));
      return;
    }
  }

  fs::path aside;
  if (const std::string error = SwapIn(beside, file_, aside); !error.empty()) {
    LoadFrom(beside);
    problem_ =
        fmt::format("{} {}: {}", name, problem.empty() ? "is being recovered" : problem, error);
    Log::Error(fmt::format(
        "settings: {}; the {} entries that still read live in memory for this run only, and the "
        "next start tries again",
        problem_, values_.size()));
    return;
  }
  PruneDamagedCopies(file_, kDamagedCopiesKept);
  std::string openProblem;
  if (TryOpen(openProblem) != OpenResult::Ok) {
    CloseDb();
    values_.clear();
    LoadFrom(file_);
    problem_ = fmt::format("cannot use the recovered {}: {}", name, openProblem);
    Log::Error(fmt::format("settings: {}; settings live in memory for this run only", problem_));
    return;
  }
  const std::string where = aside.empty() ? std::string("it was moved aside")
                                          : fmt::format("moved it to {}", aside.string());
  if (resumed)
    Log::Warning(fmt::format(
        "settings: finished the recovery of {} that was cut short; {} and started a fresh "
        "settings file with the {} entries that still read",
        name, where, values_.size()));
  else
    Log::Warning(fmt::format(
        "settings: {} {}; {} and started a fresh settings file with the {} entries that still "
        "read",
        name, problem, where, salvaged));
}

}  // namespace engine
