#pragma once
// Every saved value of the game goes through here: entry names are hidden behind a digest that
// binds them to the device, values behind a block cipher. A missing or damaged value reads as
// the caller's default; nothing is logged and nothing is repaired. Keys are the catalogue's
// protected keys (progress/SavedKeys.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "progress/SavedKeys.h"

class ProtectedPrefs {
 public:
  // Product build settings (see docs/builds.md, "Build settings"); identical in every build that
  // must read another's data.
  static const std::string secretKey;       // 12 ASCII characters
  static const std::array<uint8_t, 8> key;  // DES key of the values
  static const std::array<uint8_t, 8> iv;   // DES IV of the values

  static void SetString(const ProtectedKey& key, std::string_view value);
  static std::string GetString(const ProtectedKey& key, std::string_view defaultValue = "");
  static void SetInt(const ProtectedKey& key, int32_t value);
  static int32_t GetInt(const ProtectedKey& key, int32_t defaultValue = 0);
  static void SetFloat(const ProtectedKey& key, float value);
  static float GetFloat(const ProtectedKey& key, float defaultValue = 0.f);
  static bool HasKey(const ProtectedKey& key);
  static void DeleteKey(const ProtectedKey& key);
  static void DeleteAll();  // the whole store, plain entries included
  static void Save();

  // The hidden entry name of a logical key on this device: 32 lowercase hex digits.
  static std::string md5(std::string_view key);
  static std::string encrypt(std::string_view text);
  // nullopt when the text is not Base64, the cipher text has a wrong length or filling.
  static std::optional<std::string> decrypt(std::string_view text);
};
