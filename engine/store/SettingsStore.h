#pragma once
// Player settings: typed values by key, all held in memory and persisted in one SQLite file.
//
// Reads never leave memory. Every write that changes a value is committed at once (WAL journal,
// synchronous=NORMAL), so a killed process keeps every write that had returned. Save() makes
// everything written so far survive a power cut as well (the journal synced by a marking commit,
// then copied into the main file) and notes the checkpoint's number beside the file, so that a
// start that finds the file older than that says so. Writing the value a key already holds is
// free. Nothing here throws into the caller or stops the game: a damaged file is recovered into a
// fresh one built beside it and swapped in (a start that finds a recovery cut short finishes it),
// a file that cannot be written is read and kept in memory, and the log says what happened.
//
// One store per process and file: the values are loaded once at open, so another process's later
// writes are not seen; two processes may open the same file, even a new one, at the same time.
// Calls may come from any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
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

  // Writes back anything an earlier disk failure kept from the file and makes every value
  // durable: false when they are not all safely on disk (always for a store that lost its file
  // or keeps to memory; never for InMemory()).
  bool Save();
  // Whether something was written since the last Save() that succeeded (for a store that keeps
  // to memory: never, as no Save() can help it).
  bool HasUnsavedChanges() const;
  // From now on the file is left as it is: the values live in memory, and problem() says why.
  void KeepInMemory(std::string why);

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
  void NoteWrite(bool ok, std::string_view key, std::string_view what);
  static void Committed();
  void CloseDb();
  bool WriteCheckpoint(int64_t& number);

  // Open steps; see SettingsStoreOpen.cpp.
  enum class OpenResult { Ok, Damaged, Unusable };
  // What one read of the file's marks found.
  struct Marks {
    int appId = 0, version = 0, objects = 0;
    bool checkpointTable = false;
    int64_t checkpoint = 0;
    bool created = false;  // made by this open
    bool fresh() const { return appId == 0 && version == 0 && objects == 0; }
  };
  void OpenFile();
  OpenResult TryOpen(std::string& problem);
  OpenResult CheckAndLoad(std::string& problem, Marks& marks);
  OpenResult ReadMarks(Marks& marks, std::string& problem);
  OpenResult CreateTables(std::string& problem, Marks& marks);
  OpenResult SwitchToWal(std::string& problem);
  OpenResult OpenReadOnly(std::string& problem);
  OpenResult ReadCopy(std::string& problem);
  OpenResult Fail(int rc, std::string_view what, std::string& problem);
  bool Prepare();
  OpenResult LoadRows(std::string& problem);
  void HandleUnusable(std::string problem);
  void CheckPromise(const Marks& marks);
  // Recovery of a damaged file; see StoreRecovery.cpp.
  void Recover(std::string problem);
  bool LoadFrom(const std::filesystem::path& file);

  mutable std::mutex mutex_;
  Map values_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  // Set when a write did not reach the file: memory is then ahead, and Save() writes the keys
  // changed since (all of them after a DeleteAll()), leaving other processes' rows alone.
  bool outOfSync_ = false;
  std::set<std::string, std::less<>> changedKeys_;
  bool clearedAll_ = false;
  // Commits since the last Save() that made them durable.
  bool unsaved_ = false;
  // The number of the last checkpoint in the file.
  int64_t checkpoint_ = 0;
  // Suppresses one error line per write while the disk keeps failing.
  bool failing_ = false;
  bool folderSynced_ = false;
  // The SQLite code of the last failed open step, and whether a step found the disk full.
  int failCode_ = 0;
  bool diskFull_ = false;
  std::string problem_;
};

}  // namespace engine
