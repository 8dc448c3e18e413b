// UTF-8 / UTF-16 with .NET's replacement behaviour.
//
// Not iconv: glibc iconv either stops at bad input (EILSEQ) or drops it (//IGNORE); it has no
// U+FFFD substitution, and to substitute by hand after EILSEQ one has to know how many bytes the
// bad subsequence spans, which is the whole decoding problem again. The decoder below follows
// Unicode's table of well-formed UTF-8 byte sequences (Unicode 15, table 3-7) and replaces each
// maximal subpart of an ill-formed sequence with one U+FFFD, as .NET's UTF8Encoding does.
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "engine/codec/Codec.h"

namespace engine::codec {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

template <typename Emit>
void EmitUtf16(char32_t cp, Emit emit) {
  if (cp < 0x10000) {
    emit(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    emit(static_cast<char16_t>(0xD800 + (cp >> 10)));
    emit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  EmitUtf16(cp, [&](char16_t u) { out.push_back(u); });
}

// One code unit as two bytes, the low one first.
void AppendUtf16Le(std::string& out, char16_t u) {
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Calls emit(code point) for each scalar value of UTF-16 code units read by unit(i), i < n;
// unpaired surrogates come out as U+FFFD.
template <typename Unit, typename Emit>
void ForEachScalar(size_t n, Unit unit, Emit emit) {
  for (size_t i = 0; i < n; ++i) {
    const char32_t u = unit(i);
    if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(unit(i + 1))) {
      emit(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      emit(kReplacement);
    } else {
      emit(u);
    }
  }
}

// The code units read by unit(i), i < n, with unpaired surrogates replaced by U+FFFD.
template <typename Unit>
std::u16string ScrubUtf16(size_t n, Unit unit) {
  std::u16string out;
  out.reserve(n + 1);
  ForEachScalar(n, unit, [&](char32_t cp) { AppendUtf16(out, cp); });
  return out;
}

}  // namespace

namespace {

// The scalar value whose UTF-8 sequence starts at byte i; for an ill-formed sequence, ok is false
// and `length` spans its maximal subpart.
struct Decoded {
  char32_t cp;
  size_t length;
  bool ok;
};

Decoded DecodeAt(std::string_view utf8, size_t i) {
  const size_t n = utf8.size();
  const auto lead = static_cast<uint8_t>(utf8[i]);
  if (lead < 0x80) return {lead, 1, true};
  // Continuation bytes needed, the payload of the lead byte, and the range allowed for the
  // second byte (which excludes overlong forms, surrogates and values above U+10FFFF).
  int need = 0;
  char32_t cp = 0;
  uint8_t lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {  // 80..C1, F5..FF never start a sequence
    return {kReplacement, 1, false};
  }
  size_t j = i + 1;
  int got = 0;
  for (; got < need && j < n; ++got, ++j) {
    const auto c = static_cast<uint8_t>(utf8[j]);
    if (c < lo || c > hi) break;
    cp = (cp << 6) | (c & 0x3F);
    lo = 0x80, hi = 0xBF;
  }
  // Bytes i..j-1 are either a whole sequence or the maximal subpart of a broken one.
  if (got < need) return {kReplacement, j - i, false};
  return {cp, j - i, true};
}

// Calls emit(unit) for each UTF-16 code unit of the text, each maximal subpart of an
// ill-formed sequence as one U+FFFD.
template <typename Emit>
void ForEachUtf16Unit(std::string_view utf8, Emit emit) {
  for (size_t i = 0; i < utf8.size();) {
    const Decoded d = DecodeAt(utf8, i);
    EmitUtf16(d.cp, emit);
    i += d.length;
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  ForEachUtf16Unit(utf8, [&](char16_t u) { out.push_back(u); });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  ForEachScalar(
      utf16.size(), [&](size_t i) { return utf16[i]; }, [&](char32_t cp) { AppendUtf8(out, cp); });
  return out;
}

void Utf8ToUtf16LeBytes(std::string_view utf8, std::string& bytes) {
  bytes.clear();
  ForEachUtf16Unit(utf8, [&](char16_t u) { AppendUtf16Le(bytes, u); });
}

std::string ToUtf16LeBytes(std::u16string_view utf16) {
  const std::u16string clean = ScrubUtf16(utf16.size(), [&](size_t i) { return utf16[i]; });
  std::string out;
  out.reserve(clean.size() * 2);
  for (char16_t u : clean) AppendUtf16Le(out, u);
  return out;
}

namespace {
// The code unit at index i of UTF-16LE bytes.
char16_t UnitOf(std::string_view bytes, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<char16_t>(static_cast<uint8_t>(bytes[k])); };
  return static_cast<char16_t>(byte(2 * i) | (byte(2 * i + 1) << 8));
}
}  // namespace

std::u16string FromUtf16LeBytes(std::string_view bytes) {
  std::u16string out = ScrubUtf16(bytes.size() / 2, [&](size_t i) { return UnitOf(bytes, i); });
  if (bytes.size() % 2 != 0) out.push_back(static_cast<char16_t>(kReplacement));
  return out;
}

void Utf16LeBytesToUtf8(std::string_view bytes, std::string& utf8) {
  utf8.clear();
  ForEachScalar(
      bytes.size() / 2, [&](size_t i) { return UnitOf(bytes, i); },
      [&](char32_t cp) { AppendUtf8(utf8, cp); });
  if (bytes.size() % 2 != 0) AppendUtf8(utf8, kReplacement);
}

bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const Decoded d = DecodeAt(bytes, i);
    if (!d.ok) return false;
    i += d.length;
  }
  return true;
}

std::string Printable(std::string_view bytes, bool oneLine) {
  std::string out;
  out.reserve(bytes.size());
  const auto hex = [&](size_t from, size_t length) {
    for (size_t k = from; k < from + length; ++k)
      fmt::format_to(std::back_inserter(out), "\\x{:02X}", static_cast<uint8_t>(bytes[k]));
  };
  for (size_t i = 0; i < bytes.size();) {
    const Decoded d = DecodeAt(bytes, i);
    if (!d.ok) {
      hex(i, d.length);
    } else if (oneLine && (d.cp == '\n' || d.cp == '\r' || d.cp == '\t')) {
      // Runs of line breaks become one space.
      if (out.empty() || out.back() != ' ') out += ' ';
    } else if (oneLine && (d.cp < 0x20 || d.cp == 0x7F)) {
      hex(i, 1);
    } else {
      out.append(bytes.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

}  // namespace engine::codec
