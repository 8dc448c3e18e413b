// Opening a settings file: the checks that tell a sound store from a damaged or foreign file, the
// read-only fallback, and the recovery of a damaged file before it is set aside.
#include <unistd.h>

#include <cctype>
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

fs::path JournalOf(const fs::path& file) { return file.string() + "-wal"; }

bool HoldsNoJournal(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(JournalOf(file), ec);
  return ec || size == 0;
}

// Moves `file` aside and its WAL along with it: the WAL may hold part of the data, and left
// behind it would be taken for the new file's. An empty WAL and the shared-memory index hold no
// data (SQLite also creates both just by opening a WAL-mode file), so they are dropped.
bool MoveStoreAside(const fs::path& file, fs::path& aside, std::string& error) {
  if (const int err = MoveAside(file, aside)) {
    error = std::strerror(err);
    return false;
  }
  std::error_code ec;
  const fs::path wal = JournalOf(file);
  if (fs::exists(fs::symlink_status(wal, ec))) {
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) {
      fs::remove(wal, ec);
    } else if (const int err = RenameNoReplace(wal, JournalOf(aside))) {
      error = fmt::format("cannot move {}: {}", wal.string(), std::strerror(err));
      return false;
    }
  }
  fs::remove(file.string() + "-shm", ec);
  return true;
}

// A "file:" URI for SQLite, which decodes %HH in the path.
std::string FileUri(const fs::path& file) {
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c))
      uri += static_cast<char>(c);
    else
      uri += fmt::format("%{:02X}", c);
  }
  return uri;
}

// Why a file that SQLite could not open for writing cannot be written, when the file system says
// so plainly; else SQLite's own account.
std::string Unwritable(const fs::path& file, const std::string& sqliteProblem) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (::access(folder.c_str(), W_OK) != 0)
    return fmt::format("the folder {} is read-only: {}", folder.string(), std::strerror(errno));
  if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT)
    return fmt::format("the file is read-only: {}", std::strerror(errno));
  return sqliteProblem;
}

bool IsBusyCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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
    problem_ = fmt::format("cannot create the folder of {}: {}", name, ec.message());
    Log::Error(fmt::format("settings: {}; settings live in memory for this run only", problem_));
    return;
  }

  std::string problem;
  OpenResult result = TryOpen(problem);
  if (result == OpenResult::Ok) return;
  CloseDb();
  values_.clear();
  if (result == OpenResult::Unusable) {
    // A file that cannot be written (a read-only folder or file) still holds the player's values;
    // it is read, never taken for damage. A busy file is left alone: another program has it.
    std::string readProblem;
    if (!IsBusyCode(failCode_)) result = OpenReadOnly(readProblem);
    if (result == OpenResult::Ok) {
      problem_ = fmt::format("{} cannot be written ({})", name, Unwritable(file_, problem));
      Log::Error(
          fmt::format("settings: {}; its values are read, and changes last for this run "
                      "only",
                      problem_));
      return;
    }
    if (result == OpenResult::Unusable) {
      problem_ = fmt::format("cannot use {}: {}", name, problem);
      Log::Error(fmt::format("settings: {}; settings live in memory for this run only", problem_));
      return;
    }
    problem = readProblem;
  }

  // Damaged: what still reads goes into the fresh store, and the file is kept for whoever can
  // do more with it.
  for (SettingEntry& e : SalvageRows(file_)) values_.insert_or_assign(e.key, std::move(e.value));
  const size_t kept = values_.size();
  fs::path aside;
  std::string moveError;
  if (!MoveStoreAside(file_, aside, moveError)) {
    problem_ = fmt::format("{} {} and cannot be moved aside ({})", name, problem, moveError);
    Log::Error(
        fmt::format("settings: {}; the {} entries that still read live in memory for this "
                    "run only",
                    problem_, kept));
    return;
  }
  std::string createProblem;
  if (TryOpen(createProblem) != OpenResult::Ok) {
    CloseDb();
    problem_ = fmt::format("cannot create {}: {}", name, createProblem);
    Log::Error(
        fmt::format("settings: {} {}; moved it to {}; {}; settings live in memory for this "
                    "run only",
                    name, problem, aside.string(), problem_));
    return;
  }
  if (kept > 0) {
    if (const std::string error = Resync(); !error.empty()) {
      outOfSync_ = true;
      problem_ = fmt::format("cannot write the kept entries to {}: {}", name, error);
    }
  }
  Log::Warning(
      fmt::format("settings: {} {}; moved it to {} and started a fresh settings file "
                  "with the {} entries that still read",
                  name, problem, aside.string(), kept));
  if (!problem_.empty()) Log::Error(fmt::format("settings: {}; Save() will retry", problem_));
}

// Every check comes before the journal-mode switch, the first step that writes: a file that is
// not ours is moved aside byte-for-byte as it was.
SettingsStore::OpenResult SettingsStore::TryOpen(std::string& problem) {
  failCode_ = SQLITE_OK;
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "cannot open the file", problem);
  sqlite3_extended_result_codes(db_, 1);
  // A tool reading the file may hold a lock for a moment; a busy file is never taken for damage.
  sqlite3_busy_timeout(db_, 2000);
  // Closing would otherwise checkpoint a WAL-mode file into itself and delete its WAL, which
  // rewrites a file that may turn out to be moved aside.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  bool fresh = false;
  if (const OpenResult checked = CheckAndLoad(problem, fresh); checked != OpenResult::Ok)
    return checked;

  std::string mode;
  rc = Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
  if (rc != SQLITE_OK) return Fail(rc, "cannot switch to WAL journaling", problem);
  if (mode != "wal")
    Log::Warning(fmt::format("settings: {} stays in journal mode {}: writes will be slower",
                             file_.string(), mode));
  rc = Exec(db_, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return Fail(rc, "cannot set synchronous=NORMAL", problem);

  if (fresh) {
    const std::string create = fmt::format(
        "BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT;",
        kCreateTable, kApplicationId, kSchemaVersion);
    rc = Exec(db_, create.c_str());
    if (rc != SQLITE_OK) {
      const OpenResult result = Fail(rc, "cannot create the settings table", problem);
      Exec(db_, "ROLLBACK");
      return result;
    }
    if (!Prepare()) return Fail(SQLITE_ERROR, "cannot prepare statements", problem);
  }

  if (sqlite3_db_readonly(db_, "main") == 1) {
    problem = "the file is read-only";
    failCode_ = SQLITE_READONLY;
    return OpenResult::Unusable;
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::Fail(int rc, std::string_view what, std::string& problem) {
  failCode_ = rc;
  problem = fmt::format("{}: {}", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
}

SettingsStore::OpenResult SettingsStore::CheckAndLoad(std::string& problem, bool& fresh) {
  std::string check;
  int rc = Query(db_, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (!check.empty()) check += "; ";
    check += ColumnText(s, 0);
  });
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_NOTADB) return Fail(rc, "is not a SQLite database", problem);
    return Fail(rc, IsDamageCode(rc) ? "is damaged" : "cannot be read", problem);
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
  if (rc != SQLITE_OK) return Fail(rc, "cannot be read", problem);
  fresh = appId == 0 && version == 0 && objects == 0;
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
    if (!Prepare()) return Fail(SQLITE_CORRUPT, "has no usable settings table", problem);
    const OpenResult loaded = LoadRows(problem);
    if (loaded != OpenResult::Ok) {
      values_.clear();
      return loaded;
    }
  }
  return OpenResult::Ok;
}

// Reads the values of a file this process may not write. Without write access to the folder
// SQLite cannot make the shared-memory index a WAL-mode file needs; with no journal data
// pending, the file alone holds every value and is read as it stands.
SettingsStore::OpenResult SettingsStore::OpenReadOnly(std::string& problem) {
  OpenResult result = OpenResult::Unusable;
  for (const bool asItStands : {false, true}) {
    if (asItStands && !HoldsNoJournal(file_)) break;
    const std::string name = asItStands ? FileUri(file_) + "?immutable=1" : file_.string();
    const int flags =
        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (asItStands ? SQLITE_OPEN_URI : 0);
    bool fresh = false;
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    result = rc == SQLITE_OK ? CheckAndLoad(problem, fresh) : Fail(rc, "cannot open", problem);
    CloseDb();
    if (result != OpenResult::Unusable) break;
    values_.clear();
  }
  return result;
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
  std::string key;
  SettingValue value;
  const int rc = Query(db_, "SELECT key, type, value FROM settings", [&](sqlite3_stmt* s) {
    if (DecodeRow(s, key, value))
      values_.insert_or_assign(key, value);
    else
      malformed = true;
  });
  if (rc != SQLITE_OK) {
    failCode_ = rc;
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

}  // namespace engine
