#pragma once
// Small SQLite steps shared by the store's open, recovery and write paths, and the one place
// that decides which rows are settings. Internal to engine/store; main thread or under the
// store's lock, like the connection they are given.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "engine/store/SettingsStore.h"

namespace engine::store_detail {

inline bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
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

// Columns 0..2 of a row of "SELECT key, type, value FROM settings"; false when the row is not
// in the shape the store writes (it can then only come from damage).
bool DecodeRow(sqlite3_stmt* stmt, std::string& key, SettingValue& value);

// The rows a damaged store file still yields, read through SQLite as far as its pages allow: in
// key order up to the first page that fails, backwards from the last key to the last page that
// fails, and from seeks into the keys between, which reach the sound pages among the damaged
// ones. Only files marked as ours, with our schema version, are read.
std::vector<SettingEntry> SalvageRows(const std::filesystem::path& file);

}  // namespace engine::store_detail
