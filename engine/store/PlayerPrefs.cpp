#include "engine/store/PlayerPrefs.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

#include "engine/store/SettingsStore.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::shared_ptr<SettingsStore> g_store;
std::string g_deviceId = "00000000000000000000000000000000";
std::atomic<uint64_t> g_deviceIdChanges{0};

// A shared copy, so a store swapped out meanwhile lives until the call is done.
std::shared_ptr<SettingsStore> Current() {
  std::lock_guard lock(g_mutex);
  // Until the application opens the real one, values live in memory only.
  if (!g_store) g_store = SettingsStore::InMemory();
  return g_store;
}
}  // namespace

void PlayerPrefs::SetStore(std::shared_ptr<SettingsStore> store) {
  std::lock_guard lock(g_mutex);
  g_store = std::move(store);
}
std::shared_ptr<SettingsStore> PlayerPrefs::store() { return Current(); }

bool PlayerPrefs::HasKey(std::string_view key) { return Current()->HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Current()->DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Current()->DeleteAll(); }
void PlayerPrefs::Save() { Current()->Save(); }
void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Current()->SetInt(key, value); }
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t def) {
  return Current()->GetInt(key, def);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  // What the game saves it also shows; a value that is no number is refused (the store itself
  // keeps any float bit for bit, for other callers).
  if (!std::isfinite(value)) {
    Log::Error(
        fmt::format("settings: \"{}\" refuses {}: a saved number must be finite; it keeps "
                    "its value",
                    key, value));
    return;
  }
  Current()->SetFloat(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float def) {
  return Current()->GetFloat(key, def);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Current()->SetString(key, value);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  return Current()->GetString(key, def);
}
bool PlayerPrefs::ReadString(std::string_view key, std::string& into) {
  return Current()->ReadString(key, into);
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string id) {
  std::lock_guard lock(g_mutex);
  g_deviceId = std::move(id);
  g_deviceIdChanges.fetch_add(1, std::memory_order_release);
}
uint64_t SystemInfo::deviceUniqueIdentifierChanges() {
  return g_deviceIdChanges.load(std::memory_order_acquire);
}
std::string SystemInfo::deviceUniqueIdentifier() {
  std::lock_guard lock(g_mutex);
  return g_deviceId;
}

}  // namespace engine
