#include "progress/ProtectedPrefs.h"

#include <cmath>

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "settings/ProductSettings.h"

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

const std::string ProtectedPrefs::secretKey(product::secretKey);
const std::array<uint8_t, 8> ProtectedPrefs::key = FromHex(product::cipherKeyHex);
const std::array<uint8_t, 8> ProtectedPrefs::iv = FromHex(product::cipherIvHex);

namespace {

// The device's identifier, read once (by each thread that asks) and again only when it is set
// anew.
const std::string& DeviceId() {
  thread_local std::string id;
  thread_local uint64_t seen = ~uint64_t{0};
  const uint64_t now = engine::SystemInfo::deviceUniqueIdentifierChanges();
  if (now != seen) {
    id = engine::SystemInfo::deviceUniqueIdentifier();
    seen = now;
  }
  return id;
}

// The hidden entry name of a logical key, into a buffer of the caller's: every read works it
// out anew, so it must cost the heap nothing.
std::string_view HiddenName(std::string_view logicalKey, char (&hex)[32]) {
  thread_local std::string text;  // its storage is kept from one read to the next
  text.assign(logicalKey).append(ProtectedPrefs::secretKey).append(DeviceId());
  engine::codec::Md5Hex(text, hex);
  return {hex, sizeof hex};
}

}  // namespace

std::string ProtectedPrefs::md5(std::string_view logicalKey) {
  char hex[32];
  return std::string(HiddenName(logicalKey, hex));
}

namespace {
// The stored text of a value, in storage kept from one write to the next.
std::string_view Encrypted(std::string_view text) {
  struct Buffers {
    std::string bytes, cipher, base64;
  };
  thread_local Buffers b;
  engine::codec::Utf8ToUtf16LeBytes(text, b.bytes);
  engine::codec::DesCbcEncrypt(b.bytes, ProtectedPrefs::key, ProtectedPrefs::iv, b.cipher);
  engine::codec::Base64Encode(b.cipher, b.base64);
  return b.base64;
}

// The plain text of a stored one, in storage kept from one read to the next (until the next);
// nullopt when it does not decrypt.
std::optional<std::string_view> Decrypted(std::string_view text) {
  struct Buffers {
    std::string cipher, plain, utf8;
  };
  thread_local Buffers b;
  if (!engine::codec::Base64Decode(text, b.cipher) ||
      !engine::codec::DesCbcDecrypt(b.cipher, ProtectedPrefs::key, ProtectedPrefs::iv, b.plain))
    return std::nullopt;
  engine::codec::Utf16LeBytesToUtf8(b.plain, b.utf8);
  return b.utf8;
}
}  // namespace

std::string ProtectedPrefs::encrypt(std::string_view text) { return std::string(Encrypted(text)); }

std::optional<std::string> ProtectedPrefs::decrypt(std::string_view text) {
  auto plain = Decrypted(text);
  if (!plain) return std::nullopt;
  return std::string(*plain);
}

void ProtectedPrefs::SetString(const ProtectedKey& k, std::string_view value) {
  char hex[32];
  engine::PlayerPrefs::SetString(HiddenName(k.key, hex), Encrypted(value));
}

namespace {
// The decrypted text of a key, or nullopt when it is missing or does not decrypt. It lives in
// storage kept from one read to the next, until the next read.
std::optional<std::string_view> Read(const ProtectedKey& k) {
  thread_local std::string stored;  // its storage is kept from one read to the next
  char hex[32];
  if (!engine::PlayerPrefs::ReadString(HiddenName(k.key, hex), stored)) {
    // A key under another type of entry reads as the empty text, which decrypts to nothing.
    if (!engine::PlayerPrefs::HasKey(std::string_view(hex, sizeof hex))) return std::nullopt;
    stored.clear();
  }
  return Decrypted(stored);
}
}  // namespace

std::string ProtectedPrefs::GetString(const ProtectedKey& k, std::string_view defaultValue) {
  auto plain = Read(k);
  return std::string(plain ? *plain : defaultValue);
}

void ProtectedPrefs::SetInt(const ProtectedKey& k, int32_t value) {
  SetString(k, engine::codec::FormatInt(value));
}

int32_t ProtectedPrefs::GetInt(const ProtectedKey& k, int32_t defaultValue) {
  auto plain = Read(k);
  return plain ? engine::codec::ParseInt(*plain).value_or(defaultValue) : defaultValue;
}

void ProtectedPrefs::SetFloat(const ProtectedKey& k, float value) {
  // The game shows its saved numbers as they are ("NaN0" on a panel for ever): a value that is
  // no number is refused, and the key keeps what it held.
  if (!std::isfinite(value)) {
    engine::Log::Error("ProtectedPrefs: \"" + std::string(k.key) + "\" refuses " +
                       engine::codec::FormatFloat(value) +
                       ": a saved number must be finite; it keeps its value");
    return;
  }
  SetString(k, engine::codec::FormatFloat(value));
}

float ProtectedPrefs::GetFloat(const ProtectedKey& k, float defaultValue) {
  auto plain = Read(k);
  return plain ? engine::codec::ParseFloat(*plain).value_or(defaultValue) : defaultValue;
}

bool ProtectedPrefs::HasKey(const ProtectedKey& k) {
  char hex[32];
  return engine::PlayerPrefs::HasKey(HiddenName(k.key, hex));
}
void ProtectedPrefs::DeleteKey(const ProtectedKey& k) {
  char hex[32];
  engine::PlayerPrefs::DeleteKey(HiddenName(k.key, hex));
}
void ProtectedPrefs::DeleteAll() { engine::PlayerPrefs::DeleteAll(); }
void ProtectedPrefs::Save() { engine::PlayerPrefs::Save(); }
