#pragma once
// Small SQLite steps shared by the store's open, recovery and write paths, the one place that
// decides which rows are settings, and the files kept beside the store. Internal to
// engine/store; main thread or under the store's lock, like the connection they are given.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace engine::store_detail {

// How long a connection waits for another process's lock before it gives up.
constexpr int kBusyMilliseconds = 5000;
// Waits for another process's lock in steps of a millisecond (SQLite's own waits grow to a tenth
// of a second, long beside the moment a tool holds the lock), for up to kBusyMilliseconds.
void WaitWhenBusy(sqlite3* db);

inline bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

inline bool IsBusyCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A text from SQLite or a file on one printable line of at most about `max` bytes.
std::string OneLine(std::string_view text, size_t max = 300);
bool IsDiskFull(sqlite3* db, int rc);
// What went wrong with the connection's last step (or, without a connection, with code rc), on
// one printable line: SQLite's text may span lines and quote bytes of a damaged file. A full disk
// is called so, whichever step ran into it.
std::string Problem(sqlite3* db, int rc = SQLITE_OK);

// The file beside the store that notes the number of its last checkpoint; 0 when there is none
// or it cannot be read.
std::filesystem::path PromiseFile(const std::filesystem::path& file);
int64_t ReadPromise(const std::filesystem::path& file);
// Best effort, not synced: a promise that is lost or stale only promises less than the file holds.
void WritePromise(const std::filesystem::path& file, int64_t checkpoint);

// The fresh file a recovery builds before it swaps it in for the damaged one.
inline std::filesystem::path RecoveringFile(const std::filesystem::path& file) {
  return file.string() + ".recovering";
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

inline int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A null pointer would bind SQL NULL, which a default-constructed string_view carries.
inline void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                    SQLITE_STATIC);
}

inline std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// STRICT plus the CHECK keeps every row in the shape DecodeRow() expects, so a row that breaks
// it can only come from damage. Floats are kept as their bit pattern: SQLite turns NaN into NULL
// and the store promises bit-exact values.
constexpr const char* kCreateSettingsTable = R"(
CREATE TABLE settings(
  key TEXT PRIMARY KEY NOT NULL,
  type INTEGER NOT NULL,
  value ANY NOT NULL,
  CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)
      OR (type = 1 AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)
      OR (type = 2 AND typeof(value) = 'text'))
) STRICT, WITHOUT ROWID)";
// The number of the last checkpoint, one row. Builds that know nothing of it leave it alone.
constexpr const char* kCreateCheckpointTable =
    "CREATE TABLE IF NOT EXISTS checkpoint(id INTEGER PRIMARY KEY CHECK (id = 1), "
    "number INTEGER NOT NULL) STRICT";
constexpr const char* kUpsertRow =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Columns 0..2 of a row of "SELECT key, type, value FROM settings"; false when the row is not
// in the shape the store writes (it can then only come from damage).
bool DecodeRow(sqlite3_stmt* stmt, std::string& key, SettingValue& value);
// Binds parameters 1..3 of kUpsertRow, in that shape.
void BindRow(sqlite3_stmt* stmt, std::string_view key, const SettingValue& value);

// The rows a damaged store file still yields, read through SQLite as far as its pages allow: in
// key order up to the first page that fails, backwards from the last key to the last page that
// fails, and from seeks into the keys between, which reach the sound pages among the damaged
// ones. Only files marked as ours, with our schema version, are read.
std::vector<SettingEntry> SalvageRows(const std::filesystem::path& file);

}  // namespace engine::store_detail
