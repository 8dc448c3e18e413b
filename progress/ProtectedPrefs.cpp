#include "progress/ProtectedPrefs.h"

#include <cmath>

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"

namespace {

constexpr std::array<uint8_t, 8> FromHex(const char (&hex)[17]) {
  auto nibble = [](char c) -> uint8_t {
    return static_cast<uint8_t>(c >= '0' && c <= '9'   ? c - '0'
                                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                       : c - 'A' + 10);
  };
  std::array<uint8_t, 8> out{};
  for (size_t i = 0; i < 8; ++i)
    out[i] = static_cast<uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
  return out;
}

}  // namespace

const std::string ProtectedPrefs::secretKey = LANERUNNER_SECRET_KEY;
const std::array<uint8_t, 8> ProtectedPrefs::key = FromHex(LANERUNNER_CIPHER_KEY);
const std::array<uint8_t, 8> ProtectedPrefs::iv = FromHex(LANERUNNER_CIPHER_IV);

std::string ProtectedPrefs::md5(std::string_view logicalKey) {
  std::string text;
  const std::string device = engine::SystemInfo::deviceUniqueIdentifier();
  text.reserve(logicalKey.size() + secretKey.size() + device.size());
  text.append(logicalKey).append(secretKey).append(device);
  return engine::codec::Md5Hex(text);
}

std::string ProtectedPrefs::encrypt(std::string_view text) {
  std::string bytes = engine::codec::ToUtf16LeBytes(engine::codec::Utf8ToUtf16(text));
  return engine::codec::Base64Encode(engine::codec::DesCbcEncrypt(bytes, key, iv));
}

std::optional<std::string> ProtectedPrefs::decrypt(std::string_view text) {
  auto cipher = engine::codec::Base64Decode(text);
  if (!cipher) return std::nullopt;
  auto plain = engine::codec::DesCbcDecrypt(*cipher, key, iv);
  if (!plain) return std::nullopt;
  return engine::codec::Utf16ToUtf8(engine::codec::FromUtf16LeBytes(*plain));
}

void ProtectedPrefs::SetString(std::string_view k, std::string_view value) {
  engine::PlayerPrefs::SetString(md5(k), encrypt(value));
}

namespace {
// The decrypted text of a key, or nullopt when it is missing or does not decrypt.
std::optional<std::string> Read(std::string_view k) {
  std::string name = ProtectedPrefs::md5(k);
  if (!engine::PlayerPrefs::HasKey(name)) return std::nullopt;
  return ProtectedPrefs::decrypt(engine::PlayerPrefs::GetString(name));
}
}  // namespace

std::string ProtectedPrefs::GetString(std::string_view k, std::string_view defaultValue) {
  auto plain = Read(k);
  return plain ? *plain : std::string(defaultValue);
}

void ProtectedPrefs::SetInt(std::string_view k, int32_t value) {
  SetString(k, engine::codec::FormatInt(value));
}

int32_t ProtectedPrefs::GetInt(std::string_view k, int32_t defaultValue) {
  auto plain = Read(k);
  return plain ? engine::codec::ParseInt(*plain).value_or(defaultValue) : defaultValue;
}

void ProtectedPrefs::SetFloat(std::string_view k, float value) {
  // The game shows its saved numbers as they are ("NaN0" on a panel for ever): a value that is
  // no number is refused, and the key keeps what it held.
  if (!std::isfinite(value)) {
    engine::Log::Error("ProtectedPrefs: \"" + std::string(k) + "\" refuses " +
                       engine::codec::FormatFloat(value) +
                       ": a saved number must be finite; it keeps its value");
    return;
  }
  SetString(k, engine::codec::FormatFloat(value));
}

float ProtectedPrefs::GetFloat(std::string_view k, float defaultValue) {
  auto plain = Read(k);
  return plain ? engine::codec::ParseFloat(*plain).value_or(defaultValue) : defaultValue;
}

bool ProtectedPrefs::HasKey(std::string_view k) { return engine::PlayerPrefs::HasKey(md5(k)); }
void ProtectedPrefs::DeleteKey(std::string_view k) { engine::PlayerPrefs::DeleteKey(md5(k)); }
void ProtectedPrefs::DeleteAll() { engine::PlayerPrefs::DeleteAll(); }
void ProtectedPrefs::Save() { engine::PlayerPrefs::Save(); }
