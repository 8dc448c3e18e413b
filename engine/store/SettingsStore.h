#pragma once
// Player settings: typed values by key, all held in memory and persisted in one SQLite file.
//
// Reads never leave memory. Every write that changes a value is committed at once (WAL journal,
// synchronous=NORMAL), so a killed process keeps every write that had returned; Save() also
// checkpoints the journal into the main file and syncs it, for power loss. Writing the value a
// key already holds is free. Nothing here throws into the caller or stops the game: a file that
// cannot be used is moved aside or, failing that, the store carries on from memory and says so
// in the log.
//
// One store per file: the values are loaded once at open, so a second writer on the same file
// would not be seen. Calls may come from any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The index of each alternative in SettingValue; also the number kept in the file.
enum class SettingType { Int = 0, Float = 1, String = 2 };

using SettingValue = std::variant<int32_t, float, std::string>;

struct SettingEntry {
  std::string key;
  SettingType type;
  SettingValue value;
};

class SettingsStore {
 public:
  // Marks our files; a SQLite file carrying any other id is not ours and is moved aside.
  static constexpr int32_t kApplicationId = 0x4C525354;  // "LRST"
  static constexpr int32_t kSchemaVersion = 1;

  // Creates the folder and the file when missing. Never null.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
  // Holds values for this process only (tools, tests of code that uses settings).
  static std::unique_ptr<SettingsStore> InMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // A key stored with another type reads as the default.
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  // The text stored under key, copied into `into`, whose storage is reused (no heap for a text
  // that fits); false, and `into` left alone, when the key is missing or holds another type.
  bool ReadString(std::string_view key, std::string& into) const;

  // Writes back anything an earlier disk failure kept from the file, checkpoints the journal
  // into the main file and syncs it. False when the values are not all safely on disk (always
  // for a store that lost its file; never for InMemory()).
  bool Save();

  // Every entry, sorted by key.
  std::vector<SettingEntry> Entries() const;

  // True while the file holds every value (a store made by InMemory() has no file: false).
  bool IsPersistent() const;
  // Why the values are not (all) in the file, in words for the player: the file cannot be
  // written, was damaged and could not be set aside, a write or Save() failed. Empty while all
  // is well.
  std::string problem() const;
  // Empty for InMemory().
  const std::filesystem::path& file() const { return file_; }

  // Called after each write that reached a store's file and after each successful Save(), on
  // the writer's thread: where files live in memory until the platform copies them out (a web
  // page's file system, kept in the browser's database), the copy is made then. None is set
  // on the desktop, whose files are on disk once written.
  static void SetCommitHook(std::function<void()> hook);

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, SettingValue, KeyHash, std::equal_to<>>;

  SettingsStore() = default;

  template <typename T>
  void Set(std::string_view key, T value);
  // Both report success; on failure the value stays in memory and the next Save() retries.
  bool WriteRow(std::string_view key, const SettingValue& value);
  bool DeleteRow(std::string_view key);
  bool DeleteAllRows();
  std::string Resync();
  void NoteWrite(bool ok, std::string_view what);
  static void Committed();
  void CloseDb();

  // Open steps; see SettingsStoreOpen.cpp.
  enum class OpenResult { Ok, Damaged, Unusable };
  void OpenFile();
  OpenResult TryOpen(std::string& problem);
  OpenResult CheckAndLoad(std::string& problem, bool& fresh);
  OpenResult OpenReadOnly(std::string& problem);
  OpenResult Fail(int rc, std::string_view what, std::string& problem);
  bool Prepare();
  OpenResult LoadRows(std::string& problem);

  mutable std::mutex mutex_;
  Map values_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  // Set when a write did not reach the file: memory is then ahead and Save() rewrites the table.
  bool outOfSync_ = false;
  // Suppresses one error line per write while the disk keeps failing.
  bool failing_ = false;
  bool folderSynced_ = false;
  // The SQLite code of the last failed open step.
  int failCode_ = 0;
  std::string problem_;
};

}  // namespace engine
