#pragma once
// The catalogue's plain keys (progress/SavedKeys.h), straight to the engine's settings store:
// name and value in the clear, each under its own type. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/store/PlayerPrefs.h"
#include "progress/SavedKeys.h"

class PlainPrefs {
 public:
  static bool HasKey(const PlainKey& k) { return engine::PlayerPrefs::HasKey(k.key); }
  static void DeleteKey(const PlainKey& k) { engine::PlayerPrefs::DeleteKey(k.key); }
  static int32_t GetInt(const PlainKey& k, int32_t def = 0) {
    return engine::PlayerPrefs::GetInt(k.key, def);
  }
  static void SetInt(const PlainKey& k, int32_t v) { engine::PlayerPrefs::SetInt(k.key, v); }
  static float GetFloat(const PlainKey& k, float def = 0.f) {
    return engine::PlayerPrefs::GetFloat(k.key, def);
  }
  static void SetFloat(const PlainKey& k, float v) { engine::PlayerPrefs::SetFloat(k.key, v); }
  static std::string GetString(const PlainKey& k, std::string_view def = "") {
    return engine::PlayerPrefs::GetString(k.key, def);
  }
  static void SetString(const PlainKey& k, std::string_view v) {
    engine::PlayerPrefs::SetString(k.key, v);
  }
};
