#pragma once
// Byte and text codecs with the exact behaviour of the .NET (Mono) runtime that wrote the data we
// read back: MD5, DES-CBC with PKCS#7 padding, Base64, UTF-8/UTF-16 and invariant number text.
// Byte strings are carried in std::string (any byte value, not necessarily text).
// Pure functions, any thread, no frame; input that does not decode reads as nothing (nullopt).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::codec {

// ---- Digest -------------------------------------------------------------------------------------
std::array<uint8_t, 16> Md5(std::string_view bytes);
// 32 lowercase hex digits, in digest byte order (what md5sum prints).
std::string Md5Hex(std::string_view bytes);
// The same digits into a buffer of the caller's.
void Md5Hex(std::string_view bytes, char (&hex)[32]);

// ---- Cipher: DES in CBC mode, PKCS#7 padding (byte-exact with `openssl enc -des-cbc -K -iv`) ----
using DesKey = std::array<uint8_t, 8>;
using DesIv = std::array<uint8_t, 8>;
// Always 8..plain.size()+8 bytes: a full padding block is added when plain is a multiple of 8.
std::string DesCbcEncrypt(std::string_view plain, const DesKey& key, const DesIv& iv);
// The same into `cipher`, whose storage is reused.
void DesCbcEncrypt(std::string_view plain, const DesKey& key, const DesIv& iv, std::string& cipher);
// nullopt when the length is not a positive multiple of 8 or the padding is not 1..8 bytes that
// all equal the pad length. A wrong key usually, but not always, shows as bad padding.
std::optional<std::string> DesCbcDecrypt(std::string_view cipher, const DesKey& key,
                                         const DesIv& iv);
// The same into `plain`, whose storage is reused; false where the above gives nothing.
bool DesCbcDecrypt(std::string_view cipher, const DesKey& key, const DesIv& iv, std::string& plain);

// ---- Base64 (standard alphabet, "=" padding, no line breaks) ----------------------------------
std::string Base64Encode(std::string_view bytes);
// The same into `text`, whose storage is reused.
void Base64Encode(std::string_view bytes, std::string& text);
// As strict as .NET's Convert.FromBase64String: space, tab, CR and LF are ignored anywhere; the
// rest must be alphabet characters, a multiple of 4 long, with at most two "=" and only at the end.
std::optional<std::string> Base64Decode(std::string_view text);
// The same into `bytes`, whose storage is reused; false where the above gives nothing.
bool Base64Decode(std::string_view text, std::string& bytes);

// ---- Unicode (.NET replacement-character behaviour on bad input) -------------------------------
// Each maximal invalid subsequence of UTF-8 becomes one U+FFFD (Unicode's "maximal subpart"
// practice, which .NET's UTF8Encoding follows). Unpaired surrogates in UTF-16 become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Two bytes per code unit, little-endian, no BOM (.NET Encoding.Unicode).
std::string ToUtf16LeBytes(std::u16string_view utf16);
// UTF-8 straight to UTF-16LE bytes into `bytes`, whose storage is reused: what
// ToUtf16LeBytes(Utf8ToUtf16(utf8)) gives.
void Utf8ToUtf16LeBytes(std::string_view utf8, std::string& bytes);
// An odd trailing byte becomes U+FFFD, as do unpaired surrogates.
std::u16string FromUtf16LeBytes(std::string_view bytes);
// UTF-16LE bytes straight to UTF-8 into `utf8`, whose storage is reused: what
// Utf16ToUtf8(FromUtf16LeBytes(bytes)) gives.
void Utf16LeBytesToUtf8(std::string_view bytes, std::string& utf8);
// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);
// The bytes as text that can be shown: UTF-8 as it is, each byte of an ill-formed sequence as
// \xHH. With oneLine, line breaks and tabs become one space and other control characters \xHH,
// so that a text from a file or a library fits on one log line.
std::string Printable(std::string_view bytes, bool oneLine = false);

// ---- Invariant-culture number text (legacy .NET Framework / Mono formatting) -------------------
// Single.ToString(): "G" with 7 significant digits (see Number.cpp for the exact rules).
std::string FormatFloat(float value);
// Double.ToString(): "G" with 15 significant digits.
std::string FormatDouble(double value);
std::string FormatInt(int64_t value);
// ToString("F<decimals>"), decimals clamped to 0..99: the value is first taken to 15 significant
// digits, then rounded half away from zero at the decimal position; a zero result has no sign.
std::string FormatFixed(double value, int decimals);
// Custom format "000…0" with minDigits zeros: at least minDigits digits, "-" before negatives.
std::string FormatPadded(int64_t value, int minDigits);

// Int32.Parse(s, InvariantCulture): white space around, optional sign, ASCII digits only.
std::optional<int32_t> ParseInt(std::string_view text);
// Single.Parse / Double.Parse(s, InvariantCulture) with NumberStyles.Float | AllowThousands.
// nullopt on syntax errors and on overflow; underflow gives 0.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine::codec
