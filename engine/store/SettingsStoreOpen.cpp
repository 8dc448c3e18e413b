// Opening a settings file: the checks that tell a sound store from a damaged or foreign file, a
// new file made by two processes at once, the read-only fallback, and the promise of the last
// checkpoint. The recovery of a damaged file is in StoreRecovery.cpp.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "engine/store/FileOps.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteSteps.h"

namespace engine {

namespace store_detail {

namespace fs = std::filesystem;

bool IsDiskFull(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_FULL) return true;
  // SQLite reports some steps that ran out of room (the shared-memory index) as I/O errors.
  if (!db || (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN)) return false;
  const int err = sqlite3_system_errno(db);
  return err == ENOSPC || err == EDQUOT;
}

std::string OneLine(std::string_view text, size_t max) {
  std::string line = codec::Printable(text, true);
  if (line.size() > max) {
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
    line += "...";
  }
  return line;
}

std::string Problem(sqlite3* db, int rc) {
  if (rc == SQLITE_OK && db) rc = sqlite3_extended_errcode(db);
  if (IsDiskFull(db, rc)) return "the disk is full";
  return OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void WaitWhenBusy(sqlite3* db) {
  sqlite3_busy_handler(
      db,
      [](void*, int tries) {
        if (tries >= kBusyMilliseconds) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
      },
      nullptr);
}

fs::path PromiseFile(const fs::path& file) { return file.string() + ".checkpoint"; }

int64_t ReadPromise(const fs::path& file) {
  std::ifstream in(PromiseFile(file));
  std::string text;
  std::getline(in, text);
  int64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && number > 0 ? number : 0;
}

void WritePromise(const fs::path& file, int64_t checkpoint) {
  const fs::path promise = PromiseFile(file);
  std::string temp;
  if (WriteTemp(promise, fmt::format("{}\n", checkpoint), false, temp) != 0) return;
  if (std::rename(temp.c_str(), promise.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace store_detail

namespace {

namespace fs = std::filesystem;
using namespace store_detail;

fs::path JournalOf(const fs::path& file) { return file.string() + "-wal"; }

bool HoldsNoJournal(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(JournalOf(file), ec);
  return ec || size == 0;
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
std::string Unwritable(const fs::path& file, bool diskFull, const std::string& sqliteProblem) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (::access(folder.c_str(), W_OK) != 0)
    return fmt::format("the folder {} is read-only: {}", folder.string(), std::strerror(errno));
  if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT)
    return fmt::format("the file is read-only: {}", std::strerror(errno));
  if (diskFull) return "the disk is full";
  return sqliteProblem;
}

// The newest copies set aside as damaged that are kept; older ones are removed.
constexpr size_t kDamagedCopiesKept = 3;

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
  RemoveStaleTemps(PromiseFile(file_));
  PruneDamagedCopies(file_, kDamagedCopiesKept);

  // A fresh file beside this one means a recovery was under way: it is finished first.
  if (fs::exists(fs::symlink_status(RecoveringFile(file_), ec))) {
    Recover({});
    return;
  }
  std::string problem;
  const OpenResult result = TryOpen(problem);
  if (result == OpenResult::Ok) return;
  CloseDb();
  values_.clear();
  if (result == OpenResult::Unusable)
    HandleUnusable(problem);
  else
    Recover(problem);
}

// A file that cannot be written (a read-only folder or file, a full disk) still holds the
// player's values: it is read, never taken for damage. A busy file is left alone: another
// program has it.
void SettingsStore::HandleUnusable(std::string problem) {
  const std::string name = file_.string();
  std::string readProblem;
  const bool diskFull = IsDiskFull(nullptr, failCode_) || diskFull_;
  const OpenResult result =
      IsBusyCode(failCode_) ? OpenResult::Unusable : OpenReadOnly(readProblem);
  if (result == OpenResult::Ok) {
    problem_ = fmt::format("{} cannot be written ({})", name, Unwritable(file_, diskFull, problem));
    Log::Error(fmt::format("settings: {}; its values are read, and changes last for this run only",
                           problem_));
    return;
  }
  if (result == OpenResult::Unusable) {
    problem_ = fmt::format("cannot use {}: {}", name, diskFull ? "the disk is full" : problem);
    Log::Error(fmt::format("settings: {}; settings live in memory for this run only", problem_));
    return;
  }
  Recover(readProblem);
}

// Every check comes before the journal-mode switch, the first step that writes: a file that is
// not ours is moved aside byte-for-byte as it was.
SettingsStore::OpenResult SettingsStore::TryOpen(std::string& problem) {
  failCode_ = SQLITE_OK;
  diskFull_ = false;
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "cannot open the file", problem);
  sqlite3_extended_result_codes(db_, 1);
  // A tool reading the file may hold a lock for a moment; a busy file is never taken for damage.
  WaitWhenBusy(db_);
  // Closing would otherwise checkpoint a WAL-mode file into itself and delete its WAL, which
  // rewrites a file that may turn out to be moved aside.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  Marks marks;
  if (const OpenResult checked = CheckAndLoad(problem, marks); checked != OpenResult::Ok)
    return checked;
  // Switching a new file to WAL commits through a rollback journal. Its deletion is the commit,
  // and must reach the disk with the folder: were it to come back after a power cut, it would
  // roll the file back to empty, with all that was later copied into it (EXTRA syncs the folder).
  rc = Exec(db_, "PRAGMA synchronous=EXTRA");
  if (rc != SQLITE_OK) return Fail(rc, "cannot set up journaling", problem);
  if (const OpenResult switched = SwitchToWal(problem); switched != OpenResult::Ok) return switched;
  rc = Exec(db_, "PRAGMA synchronous=NORMAL");
  // The journal is copied into the file every 256 pages (1 MiB), and cut back to that size after.
  if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA wal_autocheckpoint=256");
  if (rc == SQLITE_OK) rc = Exec(db_, "PRAGMA journal_size_limit=1048576");
  if (rc != SQLITE_OK) return Fail(rc, "cannot set up journaling", problem);

  if (marks.fresh())
    if (const OpenResult created = CreateTables(problem, marks); created != OpenResult::Ok)
      return created;
  if (!marks.checkpointTable) {
    rc = Exec(db_, kCreateCheckpointTable);
    if (rc != SQLITE_OK) return Fail(rc, "cannot add the checkpoint table", problem);
  }

  if (sqlite3_db_readonly(db_, "main") == 1) {
    problem = "the file is read-only";
    failCode_ = SQLITE_READONLY;
    return OpenResult::Unusable;
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  checkpoint_ = marks.checkpoint;
  // What an earlier process left in the journal may not be on disk yet: the first Save() syncs.
  unsaved_ = true;
  CheckPromise(marks);
  return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::Fail(int rc, std::string_view what, std::string& problem) {
  failCode_ = rc;
  diskFull_ = diskFull_ || IsDiskFull(db_, rc);
  problem = fmt::format("{}: {}", what, Problem(db_, rc));
  return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
}

// One read transaction, so that the checks and the rows come from one state of the file, even
// while another process creates or changes it.
SettingsStore::OpenResult SettingsStore::CheckAndLoad(std::string& problem, Marks& marks) {
  if (const int rc = Exec(db_, "BEGIN"); rc != SQLITE_OK)
    return Fail(rc, "cannot be read", problem);
  const OpenResult result = [&] {
    std::string check;
    const int rc = Query(db_, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
      if (!check.empty()) check += "; ";
      check += ColumnText(s, 0);
    });
    if (rc != SQLITE_OK) {
      if ((rc & 0xff) == SQLITE_NOTADB) return Fail(rc, "is not a SQLite database", problem);
      return Fail(rc, IsDamageCode(rc) ? "is damaged" : "cannot be read", problem);
    }
    if (check != "ok") {
      problem = OneLine("fails the integrity check: " + check);
      return OpenResult::Damaged;
    }
    if (const OpenResult read = ReadMarks(marks, problem); read != OpenResult::Ok) return read;
    if (marks.fresh()) return OpenResult::Ok;
    if (marks.appId != kApplicationId) {
      problem = fmt::format("is not a settings file (application_id {:#x})", marks.appId);
      return OpenResult::Damaged;
    }
    if (marks.version != kSchemaVersion) {
      problem = fmt::format("has an unknown schema version {}", marks.version);
      return OpenResult::Damaged;
    }
    // An existing file must hold a table our statements work on, and rows of the right shape.
    if (!upsert_ && !Prepare())
      return Fail(SQLITE_CORRUPT, "has no usable settings table", problem);
    return LoadRows(problem);
  }();
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "COMMIT");
  if (result != OpenResult::Ok) values_.clear();
  return result;
}

SettingsStore::OpenResult SettingsStore::ReadMarks(Marks& marks, std::string& problem) {
  const auto number = [&](const char* sql, auto& into) {
    return Query(db_, sql, [&](sqlite3_stmt* s) {
      into = static_cast<std::remove_reference_t<decltype(into)>>(sqlite3_column_int64(s, 0));
    });
  };
  int rc = number("PRAGMA application_id", marks.appId);
  if (rc == SQLITE_OK) rc = number("PRAGMA user_version", marks.version);
  if (rc == SQLITE_OK) rc = number("SELECT count(*) FROM sqlite_schema", marks.objects);
  int tables = 0;
  if (rc == SQLITE_OK)
    rc = number("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'checkpoint'",
                tables);
  marks.checkpointTable = tables > 0;
  marks.checkpoint = 0;
  if (rc == SQLITE_OK && marks.checkpointTable)
    rc = number("SELECT number FROM checkpoint", marks.checkpoint);
  // A checkpoint table of another shape can only come from damage.
  if (rc != SQLITE_OK)
    return Fail(IsDamageCode(rc) ? rc : SQLITE_CORRUPT, "cannot be read", problem);
  return OpenResult::Ok;
}

// Two processes may find the same new file empty at once; whoever takes the write lock second
// finds the other's tables and reads them as any existing file.
SettingsStore::OpenResult SettingsStore::CreateTables(std::string& problem, Marks& marks) {
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return Fail(rc, "cannot create the settings table", problem);
  if (const OpenResult read = ReadMarks(marks, problem); read != OpenResult::Ok) {
    Exec(db_, "ROLLBACK");
    return read;
  }
  if (!marks.fresh()) {
    Exec(db_, "COMMIT");
    return CheckAndLoad(problem, marks);
  }
  // A file started afresh where a checkpoint had been is told of below (CheckPromise).
  const int64_t promised = ReadPromise(file_);
  const std::string create = fmt::format(
      "{}; {}; INSERT INTO checkpoint(id, number) VALUES(1, {}); PRAGMA application_id={}; "
      "PRAGMA user_version={}; COMMIT;",
      kCreateSettingsTable, kCreateCheckpointTable, promised, kApplicationId, kSchemaVersion);
  rc = Exec(db_, create.c_str());
  if (rc != SQLITE_OK) {
    const OpenResult result = Fail(rc, "cannot create the settings table", problem);
    Exec(db_, "ROLLBACK");
    return result;
  }
  marks = {kApplicationId, kSchemaVersion, 2, true, promised};
  marks.created = true;
  if (!Prepare()) return Fail(SQLITE_ERROR, "cannot prepare statements", problem);
  return OpenResult::Ok;
}

// Two processes switching a new file to WAL at once can find each other's lock in a way SQLite
// does not wait out: the switch is tried again for as long as a lock is waited for.
SettingsStore::OpenResult SettingsStore::SwitchToWal(std::string& problem) {
  const auto giveUp =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
  for (;;) {
    std::string mode;
    const int rc =
        Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (rc == SQLITE_OK) {
      if (mode != "wal")
        Log::Warning(fmt::format("settings: {} stays in journal mode {}: writes will be slower",
                                 file_.string(), mode));
      return OpenResult::Ok;
    }
    if (!IsBusyCode(rc) || std::chrono::steady_clock::now() > giveUp)
      return Fail(rc, "cannot switch to WAL journaling", problem);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Says when the file holds less than its last checkpoint made durable: the disk lost what it had
// written, or an older copy was put in its place. Said once: the file then counts on from there.
void SettingsStore::CheckPromise(const Marks& marks) {
  const int64_t promised = ReadPromise(file_);
  if (marks.created ? promised == 0 : promised <= marks.checkpoint) return;
  if (marks.created)
    Log::Warning(fmt::format(
        "settings: {} had to be started afresh, but checkpoint {} had saved progress in it: that "
        "progress is lost (the file was deleted, or the disk lost what it had written)",
        file_.string(), promised));
  else
    Log::Warning(fmt::format(
        "settings: {} is older than its last checkpoint: it holds checkpoint {} of {}, and what "
        "was saved after checkpoint {} is lost (the disk lost what it had written, or an older "
        "copy of the file was put back)",
        file_.string(), marks.checkpoint, promised, marks.checkpoint));
  const std::string raise =
      fmt::format("UPDATE checkpoint SET number = {} WHERE number < {}", promised, promised);
  if (Exec(db_, raise.c_str()) == SQLITE_OK) checkpoint_ = promised;
}

// Reads the values of a file this process may not write. Without write access to the folder
// SQLite cannot make the shared-memory index a WAL-mode file needs: with no journal data
// pending, the file alone holds every value and is read as it stands; with some, the file and
// its journal are read from a copy.
SettingsStore::OpenResult SettingsStore::OpenReadOnly(std::string& problem) {
  Marks marks;
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  OpenResult result =
      rc == SQLITE_OK ? CheckAndLoad(problem, marks) : Fail(rc, "cannot open", problem);
  CloseDb();
  if (result != OpenResult::Unusable) return result;
  values_.clear();
  if (!HoldsNoJournal(file_)) return ReadCopy(problem);
  rc = sqlite3_open_v2((FileUri(file_) + "?immutable=1").c_str(), &db_,
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  result = rc == SQLITE_OK ? CheckAndLoad(problem, marks) : Fail(rc, "cannot open", problem);
  CloseDb();
  if (result == OpenResult::Unusable) values_.clear();
  return result;
}

SettingsStore::OpenResult SettingsStore::ReadCopy(std::string& problem) {
  std::string folder = (fs::temp_directory_path() / "lanerunner-settings-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    problem = fmt::format("cannot be read: no room for a copy of it and its journal ({})",
                          std::strerror(errno));
    return OpenResult::Unusable;
  }
  const fs::path copy = fs::path(folder) / "settings";
  std::error_code ec;
  fs::copy_file(file_, copy, ec);
  if (!ec) fs::copy_file(JournalOf(file_), JournalOf(copy), ec);
  OpenResult result = OpenResult::Unusable;
  if (ec) {
    problem = fmt::format("cannot be read: cannot copy it and its journal ({})", ec.message());
  } else {
    Marks marks;
    const int rc =
        sqlite3_open_v2(copy.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    result = rc == SQLITE_OK ? CheckAndLoad(problem, marks) : Fail(rc, "cannot open", problem);
    CloseDb();
    if (result == OpenResult::Unusable) values_.clear();
  }
  fs::remove_all(folder, ec);
  return result;
}

bool SettingsStore::Prepare() {
  const auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
  };
  return prepare(kUpsertRow, &upsert_) &&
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
    problem = fmt::format("cannot be read: {}", Problem(db_, rc));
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
