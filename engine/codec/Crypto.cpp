// MD5, DES-CBC and Base64 on OpenSSL's provider-free functions.
//
// OpenSSL 3 serves EVP_* digests and ciphers from "providers": DES lives only in the "legacy"
// provider (a separate legacy.so module), and loading any provider into the default library
// context stops the "default" one from being loaded implicitly, so MD5 vanishes unless both are
// loaded. MD5() and DES_ncbc_encrypt() are compiled into libcrypto itself: no module file, no
// global provider state shared with the rest of the process (curl, ...), no runtime failure path.
// They are deprecated since 3.0 but present in every 3.x; this file asks for the 1.1.0 API so
// they are declared without the deprecation attribute. EVP_EncodeBlock / EVP_DecodeBlock are
// plain table codecs that use no provider either.
#define OPENSSL_API_COMPAT 0x10100000L

#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <algorithm>
#include <cstring>

#include "engine/codec/Codec.h"

namespace engine::codec {
namespace {

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

constexpr size_t kDesBlock = 8;

// DES-CBC over whole blocks of `in` (length a multiple of 8) into `out`, either direction.
void DesCbc(std::string_view in, const DesKey& key, const DesIv& iv, int direction,
            std::string& out) {
  DES_cblock keyBlock;
  DES_cblock ivBlock;
  std::memcpy(keyBlock, key.data(), kDesBlock);
  std::memcpy(ivBlock, iv.data(), kDesBlock);
  DES_key_schedule schedule;
  // Unchecked, like `openssl enc`: parity bits are ignored and weak keys are accepted.
  DES_set_key_unchecked(&keyBlock, &schedule);
  out.resize(in.size());
  DES_ncbc_encrypt(Bytes(in), Bytes(out), static_cast<long>(in.size()), &schedule, &ivBlock,
                   direction);
}

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsBase64Alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::array<uint8_t, 16> Md5(std::string_view bytes) {
  std::array<uint8_t, 16> digest{};
  static_assert(digest.size() == MD5_DIGEST_LENGTH);
  MD5(Bytes(bytes), bytes.size(), digest.data());
  return digest;
}

void Md5Hex(std::string_view bytes, char (&hex)[32]) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t i = 0;
  for (uint8_t b : Md5(bytes)) {
    hex[i++] = kHex[b >> 4];
    hex[i++] = kHex[b & 0xF];
  }
}

std::string Md5Hex(std::string_view bytes) {
  char hex[32];
  Md5Hex(bytes, hex);
  return std::string(hex, sizeof hex);
}

void DesCbcEncrypt(std::string_view plain, const DesKey& key, const DesIv& iv,
                   std::string& cipher) {
  const size_t pad = kDesBlock - plain.size() % kDesBlock;  // 1..8, PKCS#7
  thread_local std::string padded;  // its storage is kept from one call to the next
  padded.assign(plain).append(pad, static_cast<char>(pad));
  DesCbc(padded, key, iv, DES_ENCRYPT, cipher);
}

std::string DesCbcEncrypt(std::string_view plain, const DesKey& key, const DesIv& iv) {
  std::string out;
  DesCbcEncrypt(plain, key, iv, out);
  return out;
}

bool DesCbcDecrypt(std::string_view cipher, const DesKey& key, const DesIv& iv,
                   std::string& plain) {
  if (cipher.empty() || cipher.size() % kDesBlock != 0) return false;
  DesCbc(cipher, key, iv, DES_DECRYPT, plain);
  const auto pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > kDesBlock) return false;
  const bool padOk = std::all_of(plain.end() - pad, plain.end(),
                                 [pad](char c) { return static_cast<unsigned char>(c) == pad; });
  if (!padOk) return false;
  plain.erase(plain.end() - pad, plain.end());
  return true;
}

std::optional<std::string> DesCbcDecrypt(std::string_view cipher, const DesKey& key,
                                         const DesIv& iv) {
  std::string plain;
  if (!DesCbcDecrypt(cipher, key, iv, plain)) return std::nullopt;
  return plain;
}

std::string Base64Encode(std::string_view bytes) {
  std::string text;
  Base64Encode(bytes, text);
  return text;
}

void Base64Encode(std::string_view bytes, std::string& text) {
  // EVP_EncodeBlock takes an int length: feed it whole groups of 3 bytes, a bounded run at a time.
  constexpr size_t kChunk = 3 * 1024 * 1024;
  // One more for the NUL that EVP_EncodeBlock writes past its output.
  text.resize((bytes.size() + 2) / 3 * 4 + 1);
  size_t written = 0;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    const size_t n = std::min(kChunk, bytes.size() - at);
    written += static_cast<size_t>(
        EVP_EncodeBlock(Bytes(text) + written, Bytes(bytes) + at, static_cast<int>(n)));
  }
  text.resize(written);
}

bool Base64Decode(std::string_view text, std::string& bytes) {
  // Text without white space (what the encoder writes) is decoded where it lies.
  std::string cleaned;
  std::string_view clean = text;
  if (std::any_of(text.begin(), text.end(), IsBase64Space)) {
    cleaned.reserve(text.size());
    for (char c : text) {
      if (!IsBase64Space(c)) cleaned.push_back(c);
    }
    clean = cleaned;
  }
  bytes.clear();
  if (clean.size() % 4 != 0) return false;
  if (clean.empty()) return true;
  size_t pads = 0;
  while (pads < clean.size() && clean[clean.size() - 1 - pads] == '=') ++pads;
  if (pads > 2) return false;
  const bool alphabetOnly =
      std::all_of(clean.begin(), clean.end() - static_cast<std::ptrdiff_t>(pads), IsBase64Alphabet);
  if (!alphabetOnly) return false;

  // Validated, so OpenSSL's lenient block decoder only converts; it counts the padding as zero
  // bytes, which are cut off below.
  constexpr size_t kChunk = 4 * 1024 * 1024;
  bytes.resize(clean.size() / 4 * 3);
  size_t written = 0;
  for (size_t at = 0; at < clean.size(); at += kChunk) {
    const size_t n = std::min(kChunk, clean.size() - at);
    const int got = EVP_DecodeBlock(Bytes(bytes) + written, Bytes(clean) + at, static_cast<int>(n));
    if (got < 0) return false;
    written += static_cast<size_t>(got);
  }
  bytes.resize(written - pads);
  return true;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string bytes;
  if (!Base64Decode(text, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace engine::codec
