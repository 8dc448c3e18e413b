// What a damaged settings file still yields, read row by row.
#include <algorithm>
#include <bit>
#include <climits>
#include <map>
#include <optional>
#include <vector>

#include "engine/store/SqliteSteps.h"

namespace engine::store_detail {

bool DecodeRow(sqlite3_stmt* stmt, std::string& key, SettingValue& value) {
  if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return false;
  key = ColumnText(stmt, 0);
  const int type = sqlite3_column_int(stmt, 1);
  const int storage = sqlite3_column_type(stmt, 2);
  const sqlite3_int64 number = sqlite3_column_int64(stmt, 2);
  if (type == static_cast<int>(SettingType::Int) && storage == SQLITE_INTEGER &&
      number >= INT32_MIN && number <= INT32_MAX) {
    value = static_cast<int32_t>(number);
  } else if (type == static_cast<int>(SettingType::Float) && storage == SQLITE_INTEGER &&
             number >= 0 && number <= UINT32_MAX) {
    value = std::bit_cast<float>(static_cast<uint32_t>(number));
  } else if (type == static_cast<int>(SettingType::String) && storage == SQLITE_TEXT) {
    value = ColumnText(stmt, 2);
  } else {
    return false;
  }
  return true;
}

void BindRow(sqlite3_stmt* stmt, std::string_view key, const SettingValue& value) {
  BindText(stmt, 1, key);
  sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int64(stmt, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_int64(stmt, 3, std::bit_cast<uint32_t>(*f));
  } else {
    BindText(stmt, 3, std::get<std::string>(value));
  }
}

namespace {

// A text halfway between a and b (a < b) in SQLite's byte order, or a itself when none lies
// between them. Keys here are texts of any bytes, so the midpoint of their byte strings, read as
// base-256 numbers, is as good a guess as any.
std::string Midpoint(const std::string& a, const std::string& b) {
  const size_t n = std::max(a.size(), b.size()) + 1;
  std::vector<int> sum(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const int x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const int y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    sum[i + 1] = x + y;
  }
  for (size_t i = n; i > 0; --i) {  // carry
    sum[i - 1] += sum[i] / 256;
    sum[i] %= 256;
  }
  std::string mid;
  int carry = sum[0];  // 0 or 1: the bit shifted into the first byte
  for (size_t i = 1; i <= n; ++i) {
    const int value = carry * 256 + sum[i];
    mid.push_back(static_cast<char>(value / 2));
    carry = value % 2;
  }
  while (!mid.empty() && mid.back() == '\0' && mid > a) mid.pop_back();
  return mid > a && mid < b ? mid : a;
}

// Keys beyond every real one.
const std::string kBeyond(64, '\xff');

class Salvager {
 public:
  explicit Salvager(sqlite3* db) : db_(db) {}

  void Run() {
    // In key order up to the first page that fails, then backwards to the last one that fails.
    std::optional<std::string> lastForward, lastBackward;
    if (Scan(kForward, nullptr, lastForward)) return;
    Scan("SELECT key, type, value FROM settings ORDER BY key DESC", nullptr, lastBackward);
    // Between the two lie failing and sound pages. From the last key read before a failure, a
    // search by seeks finds the first key that reads again, and the scan goes on from there.
    const std::string end = lastBackward.value_or(kBeyond);
    std::string from = lastForward.value_or("");
    for (int seeks = 0; seeks < 4096;) {
      std::string lo = from, hi = end;
      for (int step = 0; step < 256; ++step, ++seeks) {
        const std::string mid = Midpoint(lo, hi);
        if (mid == lo) break;
        (ReadsFrom(mid, end) ? hi : lo) = mid;
      }
      if (hi == end) return;
      // Backwards from there too: a key kept in the page above the failing one is reached only
      // from its right.
      std::optional<std::string> last;
      Scan(kBackwardBefore, &hi, last);
      last.reset();
      if (Scan(kForwardFrom, &hi, last)) return;
      from = last.value_or(hi);
    }
  }

  std::map<std::string, SettingValue>& rows() { return rows_; }

 private:
  static constexpr const char* kForward = "SELECT key, type, value FROM settings ORDER BY key";
  static constexpr const char* kForwardFrom =
      "SELECT key, type, value FROM settings WHERE key >= ?1 ORDER BY key";
  static constexpr const char* kBackwardBefore =
      "SELECT key, type, value FROM settings WHERE key < ?1 ORDER BY key DESC";

  // Reads rows until the end or the first failing page; true when it reached the end. `last` is
  // the last key read.
  bool Scan(const char* sql, const std::string* from, std::optional<std::string>& last) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    if (from) BindText(stmt, 1, *from);
    std::string key;
    SettingValue value;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (!DecodeRow(stmt, key, value)) continue;
      last = key;
      rows_.insert_or_assign(key, value);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
  }

  // Whether a seek to `from` lands on a page that reads, with a key before `to`.
  bool ReadsFrom(const std::string& from, const std::string& to) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT key FROM settings WHERE key >= ?1 AND key < ?2 "
                           "ORDER BY key LIMIT 1",
                           -1, &stmt, nullptr) != SQLITE_OK)
      return false;
    BindText(stmt, 1, from);
    BindText(stmt, 2, to);
    const bool reads = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return reads;
  }

  sqlite3* db_;
  std::map<std::string, SettingValue> rows_;
};

}  // namespace

std::vector<SettingEntry> SalvageRows(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::map<std::string, SettingValue> rows;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
      SQLITE_OK) {
    int appId = 0, version = 0;
    const bool marked =
        Query(db, "PRAGMA application_id",
              [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); }) == SQLITE_OK &&
        Query(db, "PRAGMA user_version",
              [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); }) == SQLITE_OK;
    // A file of another program or of a newer version may mean other things by the same rows.
    if (marked && appId == SettingsStore::kApplicationId &&
        version == SettingsStore::kSchemaVersion) {
      Salvager salvager(db);
      salvager.Run();
      rows = std::move(salvager.rows());
    }
  }
  sqlite3_close(db);
  std::vector<SettingEntry> out;
  out.reserve(rows.size());
  for (auto& [key, value] : rows)
    out.push_back({key, static_cast<SettingType>(value.index()), std::move(value)});
  return out;
}

}  // namespace engine::store_detail
