// Reads and writes of the settings store: the values in memory and the rows that follow them
// into the file. Opening and recovery are in SettingsStoreOpen.cpp.
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/FileOps.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteSteps.h"

namespace engine {
namespace {

using store_detail::BindText;
using store_detail::Exec;
using store_detail::IsBusyCode;
using store_detail::Problem;
using store_detail::WritePromise;

// Floats by bit pattern: -0 and +0 differ, and a NaN equals itself.
bool Holds(const SettingValue& held, int32_t value) {
  // A value held under another type never matches, so setting 1 as a float over a stored int 1
  // counts as a change and rewrites the row.
  const int32_t* i = std::get_if<int32_t>(&held);
  return i && *i == value;
}
bool Holds(const SettingValue& held, float value) {
  const float* f = std::get_if<float>(&held);
  return f && std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(value);
}
bool Holds(const SettingValue& held, std::string_view value) {
  const std::string* s = std::get_if<std::string>(&held);
  return s && *s == value;
}

void Assign(SettingValue& held, int32_t value) { held = value; }
void Assign(SettingValue& held, float value) { held = value; }
void Assign(SettingValue& held, std::string_view value) {
  if (std::string* s = std::get_if<std::string>(&held))
    s->assign(value);  // keeps the buffer
  else
    held = std::string(value);
}

}  // namespace

// True whatever the type, so a key can exist here while the getter of another type still returns
// its default.
bool SettingsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : def;
}

// Returns a copy, because another thread may change or erase the stored text as soon as the lock
// is released.
std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it != values_.end())
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  return std::string(def);
}

bool SettingsStore::ReadString(std::string_view key, std::string& into) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  const std::string* value = std::get_if<std::string>(&it->second);
  if (!value) return false;
  into.assign(*value);
  return true;
}

void SettingsStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, value); }

// Compares before building anything, so an unchanged write allocates nothing.
template <typename T>
void SettingsStore::Set(std::string_view key, T value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end() && Holds(it->second, value)) return;
  // The new entry starts as int 0, and Assign replaces that before the lock is released, so no
  // reader sees it.
  if (it == values_.end()) it = values_.emplace(std::string(key), SettingValue()).first;
  Assign(it->second, value);
  // The row is built from what memory now holds. If writing it fails, memory keeps the value and
  // NoteWrite records the key for Resync. Without a database the change ends in memory.
  if (db_) NoteWrite(WriteRow(it->first, it->second), key, "write to");
}

void SettingsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (db_) NoteWrite(DeleteRow(key), key, "delete from");
}

void SettingsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return;
  values_.clear();
  if (!db_) return;
  const bool ok = DeleteAllRows();
  // Must be set before NoteWrite, which would otherwise record the empty key passed below as a
  // changed one.
  if (!ok) clearedAll_ = true;
  NoteWrite(ok, {}, "delete from");
}

bool SettingsStore::WriteRow(std::string_view key, const SettingValue& value) {
  store_detail::BindRow(upsert_, key, value);
  const int rc = sqlite3_step(upsert_);
  // Reset readies the statement for its next binding. The result was taken from the step, which
  // outside a transaction also commits the row; inside Resync the row waits for the COMMIT there.
  sqlite3_reset(upsert_);
  return rc == SQLITE_DONE;
}

bool SettingsStore::DeleteRow(std::string_view key) {
  BindText(remove_, 1, key);
  const int rc = sqlite3_step(remove_);
  sqlite3_reset(remove_);
  // Deleting a row that is not there also ends in SQLITE_DONE, so Resync can delete a key whose
  // first write never reached the file.
  return rc == SQLITE_DONE;
}

bool SettingsStore::DeleteAllRows() {
  const int rc = sqlite3_step(clear_);
  sqlite3_reset(clear_);
  return rc == SQLITE_DONE;
}

namespace {
std::function<void()>& CommitHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SettingsStore::SetCommitHook(std::function<void()> hook) { CommitHook() = std::move(hook); }

// Both callers hold mutex_, which is not recursive: a hook that calls a locking method of the same
// store would deadlock.
void SettingsStore::Committed() {
  if (const auto& hook = CommitHook()) hook();
}

void SettingsStore::NoteWrite(bool ok, std::string_view key, std::string_view what) {
  if (ok) {
    // The row is committed but, under synchronous=NORMAL, perhaps not yet synced, so Save() still
    // has work to do.
    unsaved_ = true;
    if (failing_) {
      // One good write ends the failing state but leaves outOfSync_ set: keys that failed earlier
      // are still missing from the file until Resync writes them.
      failing_ = false;
      Log::Info(fmt::format("settings: writing to {} works again", file_.string()));
    }
    Committed();
    return;
  }
  outOfSync_ = true;
  // After a failed DeleteAll() single keys need no record, since Resync then rewrites the whole
  // table.
  if (!clearedAll_) changedKeys_.emplace(key);
  if (failing_) return;
  failing_ = true;
  problem_ = fmt::format("cannot {} {}: {}", what, file_.string(), Problem(db_));
  Log::Error(
      fmt::format("settings: {}; values are kept in memory and Save() will retry", problem_));
}

// Writes what changed while writes failed, in one transaction, so that a failure halfway leaves
// the file as it was; rows that another process wrote meanwhile stay. Empty when done, else why
// not.
std::string SettingsStore::Resync() {
  // IMMEDIATE takes the write lock up front, so a competing writer is met here and not halfway
  // through the rows. Once ok is false, the remaining writes and the COMMIT are skipped.
  bool ok = Exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
  if (clearedAll_) {
    ok = ok && DeleteAllRows();
    // If DeleteAll() failed with a and b in the file and c was set afterwards, the table is
    // emptied and c alone is written.
    for (auto it = values_.begin(); ok && it != values_.end(); ++it)
      ok = WriteRow(it->first, it->second);
  } else {
    for (auto key = changedKeys_.begin(); ok && key != changedKeys_.end(); ++key) {
      const auto it = values_.find(*key);
      // A recorded key that memory no longer holds was deleted, so its row goes too. The value
      // written is the current one, however many writes of that key failed.
      ok = it != values_.end() ? WriteRow(it->first, it->second) : DeleteRow(*key);
    }
  }
  if (ok) ok = Exec(db_, "COMMIT") == SQLITE_OK;
  if (!ok) {
    // The text is taken first because ROLLBACK replaces the connection's last error. Autocommit is
    // still on when BEGIN failed or SQLite has already rolled back, and then there is nothing to
    // undo.
    std::string error = Problem(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return error;
  }
  outOfSync_ = clearedAll_ = false;
  changedKeys_.clear();
  unsaved_ = true;
  return {};
}

// One more commit, made with a full sync of the journal: once it is on disk, so is every commit
// before it. It numbers the checkpoint, counting on from any other process's.
bool SettingsStore::WriteCheckpoint(int64_t& number) {
  // SQLite does not change this setting inside a transaction, so Resync must have committed before
  // this runs.
  if (Exec(db_, "PRAGMA synchronous=FULL") != SQLITE_OK) return false;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_,
                              "INSERT INTO checkpoint(id, number) VALUES(1, 1) ON CONFLICT(id) "
                              "DO UPDATE SET number = number + 1 RETURNING number",
                              -1, &stmt, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    number = sqlite3_column_int64(stmt, 0);
    // RETURNING hands out its row before the statement ends; this second step must reach
    // SQLITE_DONE for the commit to count. With no row the number is 1, with 7 stored it becomes
    // 8.
    rc = sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  // Restored on failure as well, so that ordinary writes do not go on paying for a sync each.
  Exec(db_, "PRAGMA synchronous=NORMAL");
  return rc == SQLITE_DONE;
}

bool SettingsStore::Save() {
  std::lock_guard lock(mutex_);
  // Without a database, an empty path means InMemory(), where there is nothing to lose; a store
  // with a path has lost its file or gave it up, and reports false.
  if (!db_) return file_.empty();
  const auto fail = [&](std::string why) {
    problem_ = std::move(why);
    Log::Error(fmt::format("settings: Save() {}", problem_));
    return false;
  };
  if (outOfSync_) {
    if (const std::string error = Resync(); !error.empty())
      return fail(fmt::format("cannot write to {}: {}", file_.string(), error));
  }
  // Resync does not touch failing_; reporting a good write clears it and logs the recovery.
  if (failing_) NoteWrite(true, {}, {});
  problem_.clear();

  // With nothing new, repeated calls leave the checkpoint number as it is.
  if (unsaved_) {
    int64_t number = 0;
    if (!WriteCheckpoint(number))
      return fail(fmt::format("cannot sync {}: {}", file_.string(), Problem(db_)));
    checkpoint_ = number;
  }
  // Copying the journal into the main file keeps the journal short. A reader in another process
  // may hold part of it back; the values are durable without the copy, so nobody is waited for.
  int logFrames = 0, copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
  if (rc != SQLITE_OK && !IsBusyCode(rc))
    return fail(fmt::format("cannot checkpoint {}: {}", file_.string(), Problem(db_)));

  // A file created in this run is only durable once its folder entry is.
  if (!folderSynced_) {
    if (const int err = store_detail::SyncFolder(file_.parent_path()); err != 0)
      return fail(
          fmt::format("cannot sync the folder of {}: {}", file_.string(), std::strerror(err)));
    folderSynced_ = true;
  }
  // Comes last on purpose: a failure above leaves unsaved_ set, so a later Save() goes through the
  // sync again. The promise must not get ahead of the file, or the next open would report lost
  // progress: 8 is noted once checkpoint 8 is durable.
  if (unsaved_) {
    WritePromise(file_, checkpoint_);
    unsaved_ = false;
  }
  Committed();
  return true;
}

bool SettingsStore::HasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  // A change that never reached the file counts too, which is what makes the autosave retry it.
  return db_ != nullptr && (unsaved_ || outOfSync_);
}

void SettingsStore::KeepInMemory(std::string why) {
  std::lock_guard lock(mutex_);
  // With db_ null, later writes stop at memory. The values stay, and the cleared flags keep
  // HasUnsavedChanges() false.
  CloseDb();
  outOfSync_ = failing_ = unsaved_ = clearedAll_ = false;
  changedKeys_.clear();
  problem_ = std::move(why);
}

std::vector<SettingEntry> SettingsStore::Entries() const {
  std::vector<SettingEntry> entries;
  {
    std::lock_guard lock(mutex_);
    entries.reserve(values_.size());
    // The cast relies on SettingType listing its members in the order of the variant's
    // alternatives.
    for (const auto& [key, value] : values_)
      entries.push_back({key, static_cast<SettingType>(value.index()), value});
  }
  // The entries are copies, so sorting them needs no lock and holds up no other thread.
  std::sort(entries.begin(), entries.end(),
            [](const SettingEntry& a, const SettingEntry& b) { return a.key < b.key; });
  return entries;
}

bool SettingsStore::IsPersistent() const {
  std::lock_guard lock(mutex_);
  // Says that the file has every value, not that a power cut would spare them: commits still
  // waiting for Save() count as persistent.
  return db_ != nullptr && !outOfSync_;
}

std::string SettingsStore::problem() const {
  std::lock_guard lock(mutex_);
  if (file_.empty()) return "the settings are kept in memory only";
  return problem_;
}

}  // namespace engine
