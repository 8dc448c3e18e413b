// UTF-8 / UTF-16 conversions: round trips and .NET's U+FFFD replacement of bad input.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/codec/Codec.h"
#include "tests/engine/codec/Shell.h"

namespace engine::codec {
namespace {

using codec_test::Hex;
using namespace std::string_literals;

// Code units spelled out, for strings with lone surrogates that a literal cannot hold.
std::u16string U16(std::initializer_list<char16_t> units) { return std::u16string(units); }
constexpr char16_t R = 0xFFFD;

TEST(codec_Unicode, RoundTripsValidText) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
    std::string utf16le;
  };
  const Case cases[] = {
      {"", u"", ""},
      {"Ab1", u"Ab1", "A\0b\0001\0"s},
      {"é€", u"é€", "\xe9\0\xac\x20"s},
      {"最高分", u"最高分", "\x00\x67\xd8\x9a\x06\x52"s},
      {"😀", u"😀", "\x3d\xd8\x00\xde"s},  // U+1F600: surrogate pair D83D DE00
      {"\xf4\x8f\xbf\xbf", U16({0xDBFF, 0xDFFF}), "\xff\xdb\xff\xdf"s},  // U+10FFFF
      {"\0x"s, u"\0x"s, "\0\0x\0"s},
      {"\xef\xbf\xbd", U16({R}), "\xfd\xff"},  // U+FFFD itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << Hex(c.utf8);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << Hex(c.utf8);
    EXPECT_EQ(Hex(ToUtf16LeBytes(c.utf16)), Hex(c.utf16le)) << Hex(c.utf8);
    EXPECT_EQ(FromUtf16LeBytes(c.utf16le), c.utf16) << Hex(c.utf8);
  }
}

TEST(codec_Unicode, RoundTripsEveryScalarValue) {
  std::string utf8;
  for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x3000 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::u16string units;
    if (cp < 0x10000) {
      units.push_back(static_cast<char16_t>(cp));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
    const std::string encoded = Utf16ToUtf8(units);
    ASSERT_EQ(encoded.size(), cp < 0x80      ? 1u
                              : cp < 0x800   ? 2u
                              : cp < 0x10000 ? 3u
                                             : 4u)
        << static_cast<uint32_t>(cp);
    ASSERT_EQ(Utf8ToUtf16(encoded), units) << static_cast<uint32_t>(cp);
    ASSERT_EQ(FromUtf16LeBytes(ToUtf16LeBytes(units)), units) << static_cast<uint32_t>(cp);
  }
}

TEST(codec_Unicode, ReplacesEachMaximalBadSubsequenceOfUtf8) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"\x80", U16({R})},  // lone continuation byte
      {"a\xbf\x80z", U16({u'a', R, R, u'z'})},
      {"\xc0\x80", U16({R, R})},  // overlong NUL: C0 never starts
      {"\xc1\xbf", U16({R, R})},
      {"\xe0\x80\x80", U16({R, R, R})},         // overlong: E0 needs A0..BF next
      {"\xf0\x80\x80\x80", U16({R, R, R, R})},  // overlong: F0 needs 90..BF next
      {"\xed\xa0\x80", U16({R, R, R})},         // encoded surrogate D800
      {"\xf4\x90\x80\x80", U16({R, R, R, R})},  // above U+10FFFF
      {"\xf5\x80", U16({R, R})},
      {"\xfe\xff", U16({R, R})},
      {"\xc3", U16({R})},                          // truncated at the end
      {"\xe6\x9c", U16({R})},                      // 2 of 3 bytes: one replacement
      {"\xf0\x9f\x98", U16({R})},                  // 3 of 4 bytes: one replacement
      {"\xe6\x9c\xe6\x9c\x80", U16({R, 0x6700})},  // truncated, then a whole 最
      {"\xe6x", U16({R, u'x'})},
      {"\xf0\x9f\x98\x80\x80", U16({0xD83D, 0xDE00, R})},
      // Unicode 15 section 3.9, "U+FFFD substitution of maximal subparts", table 3-8.
      {"\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
       U16({u'a', R, R, R, u'b', R, u'c', R, R, u'd'})},
  };
  for (const auto& [utf8, utf16] : cases) EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << Hex(utf8);
}

TEST(codec_Unicode, ReplacesUnpairedSurrogates) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {U16({0xD800}), U16({R})},
      {U16({0xDC00}), U16({R})},
      {U16({u'a', 0xD83D, u'b'}), U16({u'a', R, u'b'})},
      {U16({0xDE00, 0xD83D}), U16({R, R})},  // low before high is no pair
      {U16({0xD83D, 0xD83D, 0xDE00}), U16({R, 0xD83D, 0xDE00})},
      {U16({u'x', 0xD83D}), U16({u'x', R})},  // high surrogate at the end
  };
  for (const auto& [in, clean] : cases) {
    EXPECT_EQ(Utf16ToUtf8(in), Utf16ToUtf8(clean));
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(in)), clean);
    EXPECT_EQ(ToUtf16LeBytes(in), ToUtf16LeBytes(clean));
    // Bytes of the raw code units, lone surrogates included, as a broken file would hold them.
    std::string raw;
    for (char16_t u : in) raw += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    EXPECT_EQ(FromUtf16LeBytes(raw), clean);
  }
  EXPECT_EQ(Utf16ToUtf8(U16({u'a', 0xD800, u'b'})),
            "a\xef\xbf\xbd"
            "b");
  EXPECT_EQ(ToUtf16LeBytes(U16({0xDFFF})), "\xfd\xff");
}

TEST(codec_Unicode, OddTrailingByteBecomesReplacement) {
  EXPECT_EQ(FromUtf16LeBytes("A"), U16({R}));
  EXPECT_EQ(FromUtf16LeBytes("A\0B"s), U16({u'A', R}));
  EXPECT_EQ(FromUtf16LeBytes("\x3d\xd8\x00\xde\x41"s), U16({0xD83D, 0xDE00, R}));
  EXPECT_EQ(FromUtf16LeBytes("\x3d\xd8\x00"s), U16({R, R}));  // lone high, then the odd byte
}

}  // namespace
}  // namespace engine::codec
