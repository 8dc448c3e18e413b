#pragma once
// The game's view of the settings store, in the shape the game was written against.
// Until the application sets the store (at start-up, before the first scene), values live in
// memory only. Calls may come from any thread: the current store is taken under a lock. A store
// that cannot write logs and carries on from memory (SettingsStore.h); nothing reaches the game.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore;

class PlayerPrefs {
 public:
  // The store the game uses (the application opens it; tests may give an in-memory one).
  static void SetStore(std::shared_ptr<SettingsStore> store);
  static std::shared_ptr<SettingsStore> store();

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
  static void SetInt(std::string_view key, int32_t value);
  static int32_t GetInt(std::string_view key, int32_t def = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float def = 0.f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view def = "");
  // Into a string of the caller's, whose storage is reused: false when there is no such text.
  static bool ReadString(std::string_view key, std::string& into);
};

// Facts about the device.
class SystemInfo {
 public:
  static void SetDeviceUniqueIdentifier(std::string id);
  static std::string deviceUniqueIdentifier();
  // Changes whenever the identifier is set, so that a caller that keeps a copy knows when to
  // read it again.
  static uint64_t deviceUniqueIdentifierChanges();
};

}  // namespace engine
