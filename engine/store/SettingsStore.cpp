#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/store/FileOps.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// STRICT plus the CHECK keeps every row in the shape LoadRows() expects, so a row that breaks it
// can only come from damage. Floats are kept as their bit pattern: SQLite turns NaN into NULL
// and the store promises bit-exact values.
constexpr const char* kCreateTable = R"(
CREATE TABLE settings(
  key TEXT PRIMARY KEY NOT NULL,
  type INTEGER NOT NULL,
  value ANY NOT NULL,
  CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)
      OR (type = 1 AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)
      OR (type = 2 AND typeof(value) = 'text'))
) STRICT, WITHOUT ROWID)";

// Floats by bit pattern: -0 and +0 differ, and a NaN equals itself.
bool Holds(const SettingValue& held, int32_t value) {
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

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

// Moves `file` to "<file>.damaged-<UTC time>" (with "-2", "-3" ... when taken) and its WAL along
// with it: the WAL may hold part of the data, and left behind it would be taken for the new
// file's. An empty WAL and the shared-memory index hold no data (SQLite also creates both just
// by opening a WAL-mode file), so they are dropped.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  for (int n = 1;; ++n) {
    aside = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
    const int err = store_detail::RenameNoReplace(file, aside);
    if (err == 0) break;
    if (err != EEXIST || n == 1000) {
      error = std::strerror(err);
      return false;
    }
  }
  std::error_code ec;
  const fs::path wal = file.string() + "-wal";
  if (fs::exists(fs::symlink_status(wal, ec))) {
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) {
      fs::remove(wal, ec);
    } else if (const int err = store_detail::RenameNoReplace(wal, aside.string() + "-wal")) {
      error = fmt::format("cannot move {}: {}", wal.string(), std::strerror(err));
      return false;
    }
  }
  fs::remove(file.string() + "-shm", ec);
  return true;
}

// Runs one statement, calling `row` for each result row.
template <typename RowFn>
int Query(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A null pointer would bind SQL NULL, which a default-constructed string_view carries.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->file_ = file;
  store->OpenFile();
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

SettingsStore::~SettingsStore() { CloseDb(); }

void SettingsStore::CloseDb() {
  for (sqlite3_stmt** stmt : {&upsert_, &remove_, &clear_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

void SettingsStore::OpenFile() {
  const std::string name = file_.string();
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  if (ec) {
    Log::Error(
        fmt::format("settings: cannot create the folder of {}: {}; settings live in memory "
                    "for this run only",
                    name, ec.message()));
    return;
  }

  std::string problem;
  const OpenResult first = TryOpen(problem);
  if (first == OpenResult::Ok) return;
  CloseDb();
  // Values read from a file that cannot be written (read-only) are still the player's.
  if (first == OpenResult::Unusable) {
    Log::Error(fmt::format("settings: cannot use {}: {}; settings live in memory for this run only",
                           name, problem));
    return;
  }
  values_.clear();

  fs::path aside;
  std::string moveError;
  if (!MoveAside(file_, aside, moveError)) {
    Log::Error(
        fmt::format("settings: {} {} and cannot be moved aside ({}); settings live in "
                    "memory for this run only",
                    name, problem, moveError));
    return;
  }
  Log::Warning(fmt::format("settings: {} {}; moved it to {} and started an empty settings file",
                           name, problem, aside.string()));
  if (TryOpen(problem) != OpenResult::Ok) {
    CloseDb();
    Log::Error(
        fmt::format("settings: cannot create {}: {}; settings live in memory for this run "
                    "only",
                    name, problem));
  }
}

// Every check comes before the journal-mode switch, the first step that writes: a file that is
// not ours is moved aside byte-for-byte as it was.
SettingsStore::OpenResult SettingsStore::TryOpen(std::string& problem) {
  const auto fail = [&](int rc, std::string_view what) {
    problem = fmt::format("{}: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
  };

  int rc =
      sqlite3_open_v2(file_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
  sqlite3_extended_result_codes(db_, 1);
  // A tool reading the file may hold a lock for a moment; a busy file is never taken for damage.
  sqlite3_busy_timeout(db_, 2000);
  // Closing would otherwise checkpoint a WAL-mode file into itself and delete its WAL, which
  // rewrites a file that may turn out to be moved aside.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string check;
  rc = Query(db_, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (!check.empty()) check += "; ";
    check += ColumnText(s, 0);
  });
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_NOTADB) return fail(rc, "is not a SQLite database");
    return fail(rc, "is damaged");
  }
  if (check != "ok") {
    problem = fmt::format("fails the integrity check: {}", check.substr(0, 200));
    return OpenResult::Damaged;
  }

  int appId = 0, version = 0, objects = 0;
  rc = Query(db_, "PRAGMA application_id",
             [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); });
  if (rc == SQLITE_OK)
    rc = Query(db_, "PRAGMA user_version",
               [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  if (rc == SQLITE_OK)
    rc = Query(db_, "SELECT count(*) FROM sqlite_schema",
               [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
  if (rc != SQLITE_OK) return fail(rc, "cannot be read");
  const bool fresh = appId == 0 && version == 0 && objects == 0;
  if (!fresh && appId != kApplicationId) {
    problem = fmt::format("is not a settings file (application_id {:#x})", appId);
    return OpenResult::Damaged;
  }
  if (!fresh && version != kSchemaVersion) {
    problem = fmt::format("has an unknown schema version {}", version);
    return OpenResult::Damaged;
  }

  // An existing file must hold a table our statements work on, and rows of the right shape.
  if (!fresh) {
    if (!Prepare()) return fail(SQLITE_CORRUPT, "has no usable settings table");
    const OpenResult loaded = LoadRows(problem);
    if (loaded != OpenResult::Ok) {
      values_.clear();
      return loaded;
    }
  }

  std::string mode;
  rc = Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
  if (rc != SQLITE_OK) return fail(rc, "cannot switch to WAL journaling");
  if (mode != "wal")
    Log::Warning(fmt::format("settings: {} stays in journal mode {}: writes will be slower",
                             file_.string(), mode));
  rc = Exec(db_, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous=NORMAL");

  if (fresh) {
    const std::string create = fmt::format(
        "BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT;",
        kCreateTable, kApplicationId, kSchemaVersion);
    rc = Exec(db_, create.c_str());
    if (rc != SQLITE_OK) {
      const OpenResult result = fail(rc, "cannot create the settings table");
      Exec(db_, "ROLLBACK");
      return result;
    }
    if (!Prepare()) return fail(SQLITE_ERROR, "cannot prepare statements");
  }

  if (sqlite3_db_readonly(db_, "main") == 1) {
    problem = "the file is read-only";
    return OpenResult::Unusable;
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::Ok;
}

bool SettingsStore::Prepare() {
  const auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
  };
  return prepare(
             "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
             &upsert_) &&
         prepare("DELETE FROM settings WHERE key = ?1", &remove_) &&
         prepare("DELETE FROM settings", &clear_);
}

SettingsStore::OpenResult SettingsStore::LoadRows(std::string& problem) {
  bool malformed = false;
  const int rc = Query(db_, "SELECT key, type, value FROM settings", [&](sqlite3_stmt* s) {
    std::string key = ColumnText(s, 0);
    const int type = sqlite3_column_int(s, 1);
    const int storage = sqlite3_column_type(s, 2);
    const sqlite3_int64 number = sqlite3_column_int64(s, 2);
    if (type == static_cast<int>(SettingType::Int) && storage == SQLITE_INTEGER &&
        number >= INT32_MIN && number <= INT32_MAX) {
      values_.insert_or_assign(std::move(key), static_cast<int32_t>(number));
    } else if (type == static_cast<int>(SettingType::Float) && storage == SQLITE_INTEGER &&
               number >= 0 && number <= UINT32_MAX) {
      values_.insert_or_assign(std::move(key), std::bit_cast<float>(static_cast<uint32_t>(number)));
    } else if (type == static_cast<int>(SettingType::String) && storage == SQLITE_TEXT) {
      values_.insert_or_assign(std::move(key), ColumnText(s, 2));
    } else {
      malformed = true;
    }
  });
  if (rc != SQLITE_OK) {
    problem = fmt::format("cannot be read: {}", sqlite3_errmsg(db_));
    // SQLITE_ERROR here is a table of another shape.
    return IsDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged
                                                           : OpenResult::Unusable;
  }
  if (malformed) {
    problem = "holds a malformed entry";
    return OpenResult::Damaged;
  }
  return OpenResult::Ok;
}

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
  if (it == values_.end()) it = values_.emplace(std::string(key), SettingValue()).first;
  Assign(it->second, value);
  if (db_) NoteWrite(WriteRow(it->first, it->second), "write to");
}

void SettingsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (db_) NoteWrite(DeleteRow(key), "delete from");
}

void SettingsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return;
  values_.clear();
  if (db_) NoteWrite(DeleteAllRows(), "delete from");
}

bool SettingsStore::WriteRow(std::string_view key, const SettingValue& value) {
  BindText(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int64(upsert_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(*f));
  } else {
    BindText(upsert_, 3, std::get<std::string>(value));
  }
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  return rc == SQLITE_DONE;
}

bool SettingsStore::DeleteRow(std::string_view key) {
  BindText(remove_, 1, key);
  const int rc = sqlite3_step(remove_);
  sqlite3_reset(remove_);
  return rc == SQLITE_DONE;
}

bool SettingsStore::DeleteAllRows() {
  const int rc = sqlite3_step(clear_);
  sqlite3_reset(clear_);
  return rc == SQLITE_DONE;
}

void SettingsStore::NoteWrite(bool ok, std::string_view what) {
  if (ok) {
    if (failing_) {
      failing_ = false;
      Log::Info(fmt::format("settings: writing to {} works again", file_.string()));
    }
    return;
  }
  outOfSync_ = true;
  if (failing_) return;
  failing_ = true;
  Log::Error(
      fmt::format("settings: cannot {} {}: {}; values are kept in memory and Save() will "
                  "retry",
                  what, file_.string(), sqlite3_errmsg(db_)));
}

// One transaction, so a failure halfway leaves the file as it was. Empty when done, else why not.
std::string SettingsStore::Resync() {
  bool ok = Exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK && DeleteAllRows();
  for (auto it = values_.begin(); ok && it != values_.end(); ++it)
    ok = WriteRow(it->first, it->second);
  if (ok) ok = Exec(db_, "COMMIT") == SQLITE_OK;
  if (!ok) {
    std::string error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return error;
  }
  outOfSync_ = false;
  return {};
}

bool SettingsStore::Save() {
  std::lock_guard lock(mutex_);
  if (!db_) return file_.empty();
  if (outOfSync_) {
    if (const std::string error = Resync(); !error.empty()) {
      Log::Error(fmt::format("settings: Save() cannot write to {}: {}", file_.string(), error));
      return false;
    }
  }
  if (failing_) NoteWrite(true, {});

  // With synchronous=NORMAL the checkpoint syncs the WAL before copying it and the main file
  // after, which is what makes the values outlive a power cut.
  int logFrames = 0, copied = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
  if (rc != SQLITE_OK) {
    Log::Error(fmt::format("settings: Save() cannot checkpoint {}: {}", file_.string(),
                           sqlite3_errmsg(db_)));
    return false;
  }

  // A file created in this run is only durable once its folder entry is.
  if (!folderSynced_) {
    if (const int err = store_detail::SyncFolder(file_.parent_path()); err != 0) {
      Log::Error(fmt::format("settings: Save() cannot sync the folder of {}: {}", file_.string(),
                             std::strerror(err)));
      return false;
    }
    folderSynced_ = true;
  }
  return true;
}

std::vector<SettingEntry> SettingsStore::Entries() const {
  std::vector<SettingEntry> entries;
  {
    std::lock_guard lock(mutex_);
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_)
      entries.push_back({key, static_cast<SettingType>(value.index()), value});
  }
  std::sort(entries.begin(), entries.end(),
            [](const SettingEntry& a, const SettingEntry& b) { return a.key < b.key; });
  return entries;
}

bool SettingsStore::IsPersistent() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr && !outOfSync_;
}

}  // namespace engine
