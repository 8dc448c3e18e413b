// MD5 and DES-CBC checked against md5sum and `openssl enc` run on the same bytes; Base64 tables.
#include <gtest/gtest.h>

#include "engine/codec/Codec.h"
#include "tests/engine/codec/Shell.h"

namespace engine::codec {
namespace {

using codec_test::HaveCommand;
using codec_test::Hex;
using codec_test::RunWithInput;
using namespace std::string_literals;

// Byte strings to run through both implementations: ASCII, binary, UTF-8 and UTF-16LE text.
std::vector<std::string> Samples() {
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  return {
      "",
      "a",
      "1234567",                                  // 7: one pad byte
      "12345678",                                 // 8: a whole padding block
      "123456789",                                // 9
      "0123456789abcdef",                         // 16
      "\0\xff\x80 \n\x01\x7f"s,                   // binary, with NUL
      "最高分：12345 ★ 金币",                     // UTF-8
      ToUtf16LeBytes(u"最高分：12345 ★ 金币 😀"),  // UTF-16LE, a surrogate pair
      allBytes,
  };
}

struct DesKeys {
  DesKey key;
  DesIv iv;
};
const DesKeys kKeys[] = {
    {{0x4c, 0x52, 0x75, 0x6e, 0x4b, 0x65, 0x79, 0x31},
     {0x52, 0x69, 0x76, 0x56, 0x65, 0x63, 0x32, 0x21}},
    {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef},
     {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}},
    // A weak key: `openssl enc -K` takes it (and ignores parity bits), so must we.
    {{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, {0, 0, 0, 0, 0, 0, 0, 0}},
};

std::string OpensslDes(const DesKeys& k, bool decrypt) {
  return "openssl enc -des-cbc"s + (decrypt ? " -d" : "") + " -K " + Hex(k.key) + " -iv " +
         Hex(k.iv) + " -provider legacy -provider default";
}

TEST(codec_Md5, MatchesMd5sum) {
  if (!HaveCommand("md5sum")) GTEST_SKIP() << "md5sum is not installed";
  for (const std::string& bytes : Samples()) {
    const std::optional<std::string> out = RunWithInput("md5sum", bytes);
    ASSERT_TRUE(out && out->size() >= 32) << "md5sum failed";
    EXPECT_EQ(Md5Hex(bytes), out->substr(0, 32)) << Hex(bytes);
    EXPECT_EQ(Hex(Md5(bytes)), Md5Hex(bytes));
  }
}

TEST(codec_Md5, KnownAnswers) {  // RFC 1321 appendix A.5
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(codec_DesCbc, EncryptsLikeOpensslEnc) {
  if (!HaveCommand("openssl")) GTEST_SKIP() << "openssl is not installed";
  for (const DesKeys& k : kKeys) {
    for (const std::string& plain : Samples()) {
      const std::optional<std::string> expected = RunWithInput(OpensslDes(k, false), plain);
      ASSERT_TRUE(expected) << "openssl enc failed: " << OpensslDes(k, false);
      const std::string cipher = DesCbcEncrypt(plain, k.key, k.iv);
      EXPECT_EQ(Hex(cipher), Hex(*expected)) << "plain " << Hex(plain) << ", key " << Hex(k.key);
      EXPECT_EQ(cipher.size(), (plain.size() / 8 + 1) * 8);
    }
  }
}

TEST(codec_DesCbc, DecryptsWhatOpensslEncrypts) {
  if (!HaveCommand("openssl")) GTEST_SKIP() << "openssl is not installed";
  for (const DesKeys& k : kKeys) {
    for (const std::string& plain : Samples()) {
      const std::optional<std::string> cipher = RunWithInput(OpensslDes(k, false), plain);
      ASSERT_TRUE(cipher);
      const std::optional<std::string> decrypted = DesCbcDecrypt(*cipher, k.key, k.iv);
      ASSERT_TRUE(decrypted) << "plain " << Hex(plain);
      EXPECT_EQ(Hex(*decrypted), Hex(plain));
      // And openssl reads back what we write.
      const std::optional<std::string> back =
          RunWithInput(OpensslDes(k, true), DesCbcEncrypt(plain, k.key, k.iv));
      ASSERT_TRUE(back) << "openssl enc -d refused our cipher text for " << Hex(plain);
      EXPECT_EQ(Hex(*back), Hex(plain));
    }
  }
}

TEST(codec_DesCbc, RefusesBadLength) {
  const DesKeys& k = kKeys[0];
  const std::string good = DesCbcEncrypt("some text", k.key, k.iv);  // 16 bytes
  for (size_t n : {0, 1, 7, 9, 15, 17}) {
    const std::string cipher = (good + good).substr(0, n);
    EXPECT_FALSE(DesCbcDecrypt(cipher, k.key, k.iv)) << n << " bytes";
  }
}

TEST(codec_DesCbc, ChecksEveryPadByte) {
  // The first block of the cipher text of an 8-byte plain text decrypts to that plain text on its
  // own, so any final block, valid or not, can be produced.
  const DesKeys& k = kKeys[1];
  struct Case {
    std::string block;
    std::optional<std::string> plain;
  };
  const Case cases[] = {
      {"ABCDEFG\x01", "ABCDEFG"},
      {"ABCDEF\x02\x02", "ABCDEF"},
      {std::string(8, '\x08'), ""},
      {"ABC\x05\x05\x05\x05\x05", "ABC"},
      {"ABCDEFG\x00"s, std::nullopt},          // pad length 0
      {std::string(8, '\x09'), std::nullopt},  // pad length above the block size
      {"ABCDEFG\xff", std::nullopt},
      {"ABCDEF\x03\x02", std::nullopt},        // "2" but the byte before is not 2
      {"ABCD\x04\x04\x05\x04", std::nullopt},  // one wrong byte inside the padding
      {"\x07\x08\x08\x08\x08\x08\x08\x08", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string cipher = DesCbcEncrypt(c.block, k.key, k.iv).substr(0, 8);
    EXPECT_EQ(DesCbcDecrypt(cipher, k.key, k.iv), c.plain) << Hex(c.block);
    // Behind a valid first block, too.
    const std::string two = DesCbcEncrypt("12345678" + c.block, k.key, k.iv).substr(0, 16);
    const auto expected = c.plain ? std::optional("12345678" + *c.plain) : std::nullopt;
    EXPECT_EQ(DesCbcDecrypt(two, k.key, k.iv), expected) << Hex(c.block);
  }
}

TEST(codec_DesCbc, WrongKeyDoesNotGiveThePlainText) {
  const std::string plain = "score=123456;coins=789";
  const std::string cipher = DesCbcEncrypt(plain, kKeys[0].key, kKeys[0].iv);
  const std::optional<std::string> wrong = DesCbcDecrypt(cipher, kKeys[1].key, kKeys[0].iv);
  // Usually refused as bad padding; a lucky final byte 0x01 would pass, with garbage.
  if (wrong) {
    EXPECT_NE(*wrong, plain);
  }
  EXPECT_EQ(DesCbcDecrypt(cipher, kKeys[0].key, kKeys[0].iv), plain);
}

TEST(codec_Base64,
     EncodesAndDecodesKnownAnswers) {  // RFC 4648 section 10, plus both extra characters
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/"},
      {"\0\0\0\0"s, "AAAAAA=="},
      {"最高", "5pyA6auY"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes) << text;
  }
}

TEST(codec_Base64, RoundTripsEveryByteAndLength) {
  std::string bytes;
  for (int i = 0; i < 600; ++i) {
    const std::string text = Base64Encode(bytes);
    ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    ASSERT_EQ(Base64Decode(text), bytes) << bytes.size() << " bytes";
    bytes.push_back(static_cast<char>(i * 7 + 3));
  }
}

TEST(codec_Base64, IgnoresWhiteSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {" Zm9v\r\nYmFy\t", "foobar"},
      {"Zm9v\nYmE=\n", "fooba"},
      {"Z g = =", "f"},
      {"Zg= =", "f"},
      {"  \r\n\t ", ""},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(Base64Decode(text), bytes) << text;
}

TEST(codec_Base64, RefusesWhatDotNetRefuses) {
  const std::pair<std::string, const char*> cases[] = {
      {"Z", "length not a multiple of 4"},
      {"Zg", "length not a multiple of 4"},
      {"Zg=", "length not a multiple of 4"},
      {"Zm9vY", "length not a multiple of 4"},
      {"Z===", "three \"=\""},
      {"====", "four \"=\""},
      {"Zg==Zg==", "\"=\" before the end"},
      {"Zm=v", "\"=\" before the end"},
      {"=Zm9", "\"=\" before the end"},
      {"Zm9v=AAA", "\"=\" before the end"},
      {"Zm9v!A==", "not in the alphabet"},
      {"Zm9v-_==", "URL-safe alphabet"},
      {"Zm9v\xc3\xa9Ym", "non-ASCII"},
      {"Zm9v\v\v\v\v", "vertical tab is not skipped"},
      {"Zm9v\f\f\f\f", "form feed is not skipped"},
      {"Zm9v\0\0\0\0"s, "NUL is not skipped"},
  };
  for (const auto& [text, why] : cases) EXPECT_EQ(Base64Decode(text), std::nullopt) << why;
}

}  // namespace
}  // namespace engine::codec
