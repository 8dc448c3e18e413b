/*
 * Pins down how protected settings are stored and what is read back when an entry is damaged,
 * missing or written for another device. Entry names and cipher text are compared with the output
 * of the md5sum and openssl commands, so those tests need both tools on the machine. Tests reach
 * under the protected layer through the plain store, either to inspect the raw entry or to plant a
 * bad one. A change of format that still reads its own values back would fail here.
 */
#include <gtest/gtest.h>

#include <limits>
#include <regex>

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/ProtectedPrefs.h"
#include "settings/ProductSettings.h"
#include "tests/engine/codec/Shell.h"

namespace {

using codec_test::Hex;
using codec_test::RunWithInput;

class Protected : public ::testing::Test {
 protected:
  void SetUp() override {
    store = engine::SettingsStore::InMemory();
    engine::PlayerPrefs::SetStore(store);
    // The identifier is part of each entry's name, so a fixed one gives the same names on every
    // machine.
    engine::SystemInfo::SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
  }
  void TearDown() override { engine::PlayerPrefs::SetStore(nullptr); }
  // The single entry of the engine store.
  engine::SettingEntry OnlyEntry() {
    // EXPECT_EQ does not stop the test, so an empty store yields a blank entry instead of a call
    // to front() on an empty vector.
    auto entries = store->Entries();
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? engine::SettingEntry{} : entries.front();
  }
  std::shared_ptr<engine::SettingsStore> store;
};

TEST_F(Protected, EntryNameIsTheMd5OfKeySecretAndDeviceAsMd5sumComputesIt) {
  ProtectedPrefs::SetInt(saved::Coins, 5);
  engine::SettingEntry e = OnlyEntry();
  EXPECT_TRUE(std::regex_match(e.key, std::regex("[0-9a-f]{32}")));
  // Key, secret and device identifier are joined in this order with nothing between them. The tool
  // prints a file name after the digest, hence the cut to 32 characters below.
  auto md5 = RunWithInput("md5sum",
                          "Coins" + ProtectedPrefs::secretKey + "0123456789abcdef0123456789abcdef");
  ASSERT_TRUE(md5.has_value());
  EXPECT_EQ(e.key, md5->substr(0, 32));
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 5);
}

TEST_F(Protected, ValuesAreDesCbcOfUtf16TextAsOpensslEncryptsThem) {
  // The texts differ in how they fill DES's 8-byte blocks. "5" is 2 bytes in UTF-16 and is padded
  // to one block, while "12.5" is exactly 8 bytes and gains a whole block of padding, 16 in all.
  struct Case {
    std::string text;  // what SetString stores
  } cases[] = {{"5"}, {"12.5"}, {"-2147483648"}, {"Tuesday, 22 December 2026"}, {"金币"}};
  for (auto& c : cases) {
    store->DeleteAll();
    ProtectedPrefs::SetString(saved::LastGiftDateTime, c.text);
    engine::SettingEntry e = OnlyEntry();
    // Must stop the test on another type, because std::get in the next statement would throw.
    ASSERT_EQ(e.type, engine::SettingType::String);
    auto cipher = engine::codec::Base64Decode(std::get<std::string>(e.value));
    ASSERT_TRUE(cipher.has_value()) << "stored as Base64";
    std::string utf16 = engine::codec::ToUtf16LeBytes(engine::codec::Utf8ToUtf16(c.text));
    // OpenSSL keeps single DES in its legacy provider. Naming one provider stops the default from
    // loading by itself, so both are named.
    auto reference =
        RunWithInput(std::string("openssl enc -des-cbc -K ") + product::cipherKeyHex + " -iv " +
                         product::cipherIvHex + " -provider legacy -provider default",
                     utf16);
    ASSERT_TRUE(reference.has_value()) << "openssl enc must run";
    EXPECT_EQ(Hex(*cipher), Hex(*reference)) << c.text;
    EXPECT_EQ(ProtectedPrefs::GetString(saved::LastGiftDateTime), c.text);
  }
  store->DeleteAll();
  ProtectedPrefs::SetInt(saved::Coins, 5);
  EXPECT_EQ(engine::codec::Base64Decode(std::get<std::string>(OnlyEntry().value))->size(), 8u);
}

TEST_F(Protected, DamagedValuesReadAsTheDefaultWhileTheKeyStaysPresent) {
  // The first four rows fail at successive stages of reading: the Base64 text, the length (5 bytes
  // are no whole block), the padding, and last the number, where decryption itself succeeds.
  struct Case {
    const char* name;
    std::string stored;
  } cases[] = {
      {"not_base64", "this is not base64!"},
      {"wrong_length", engine::codec::Base64Encode("12345")},
      {"wrong_padding", engine::codec::Base64Encode(std::string(8, '\0'))},
      {"not_a_number", ProtectedPrefs::encrypt("five")},
      {"empty", ""},
  };
  for (auto& c : cases) {
    // Goes to the plain store under the hashed name, so the text lands there as it is, without
    // being encrypted.
    engine::PlayerPrefs::SetString(ProtectedPrefs::md5("Coins"), c.stored);
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins, 7), 7) << c.name;
    EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(saved::Coins, 1.5f), 1.5f) << c.name;
    EXPECT_TRUE(ProtectedPrefs::HasKey(saved::Coins)) << c.name;
  }
  engine::PlayerPrefs::SetInt(ProtectedPrefs::md5("Coins"), 3);  // an entry of another type
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins, 7), 7);
}

TEST_F(Protected, AFreshStoreGivesTheDefaultsAndFloatsUseThePoint) {
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 0);
  EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(saved::HighScore), 0.f);
  EXPECT_EQ(ProtectedPrefs::GetString(saved::LastGiftDateTime), "");
  EXPECT_FALSE(ProtectedPrefs::HasKey(saved::Coins));
  struct Case {
    float value;
    const char* text;
  } cases[] = {{12.5f, "12.5"}, {0.1f, "0.1"}, {12345678.f, "1.234568E+07"}, {-3.f, "-3"}};
  for (auto& c : cases) {
    ProtectedPrefs::SetFloat(saved::HighScore, c.value);
    EXPECT_EQ(ProtectedPrefs::GetString(saved::HighScore), c.text);
    // Compared with the stored text and not with the original, because the text keeps seven
    // significant digits: 12345678 comes back as 12345680.
    EXPECT_FLOAT_EQ(ProtectedPrefs::GetFloat(saved::HighScore), std::stof(c.text));
  }
}

TEST_F(Protected, TheSameKeyOnAnotherDeviceHasAnotherNameButTheSameCipherText) {
  ProtectedPrefs::SetInt(saved::Coins, 5);
  engine::SettingEntry here = OnlyEntry();
  // The identifier goes into the entry's name but not into the encryption. The old entry is
  // therefore not found under the new name, yet the same number gives the same cipher text.
  engine::SystemInfo::SetDeviceUniqueIdentifier("ffffffffffffffffffffffffffffffff");
  EXPECT_FALSE(ProtectedPrefs::HasKey(saved::Coins)) << "a copied store shows no keys elsewhere";
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins, -1), -1);
  ProtectedPrefs::SetInt(saved::Coins, 5);
  auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 2u);
  // Picks the new entry by its name, so the test does not depend on the order in which the store
  // lists them.
  const auto& there = entries[0].key == here.key ? entries[1] : entries[0];
  EXPECT_NE(there.key, here.key);
  EXPECT_EQ(there.value, here.value);
}

TEST_F(Protected, DeleteAllAlsoRemovesThePlainKeys) {
  ProtectedPrefs::SetInt(saved::Coins, 1);
  // These go in under their plain names, so DeleteAll() has to clear the whole store and not just
  // the hashed entries.
  engine::PlayerPrefs::SetInt("BGM_TYPE", 0);
  engine::PlayerPrefs::SetInt("BGM_VOLUME_TYPE", 3);
  engine::PlayerPrefs::SetInt("Key_ConfirmPrivacy", 1);
  ProtectedPrefs::DeleteAll();
  EXPECT_TRUE(store->Entries().empty());
  ProtectedPrefs::SetInt(saved::Coins, 2);
  ProtectedPrefs::DeleteKey(saved::Coins);
  EXPECT_FALSE(ProtectedPrefs::HasKey(saved::Coins));
}

}  // namespace

namespace {

// A NaN or an infinity would show on the game-over panel for ever ("最高分数: NaN0").
TEST_F(Protected, AFloatThatIsNoNumberIsRefusedAndTheKeyKeepsItsValue) {
  const float refused[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
  for (const float value : refused) {
    SCOPED_TRACE(value);
    // The plain and the protected store must refuse alike, so both run through the same checks.
    for (const bool isProtected : {true, false}) {
      const auto set = [&](float v) {
        isProtected ? ProtectedPrefs::SetFloat(saved::HighScore, v)
                    : engine::PlayerPrefs::SetFloat("HighScore", v);
      };
      const auto get = [&] {
        return isProtected ? ProtectedPrefs::GetFloat(saved::HighScore)
                           : engine::PlayerPrefs::GetFloat("HighScore");
      };
      set(12.5f);
      // Capture begins after the valid write, so the single entry expected below comes from the
      // refused one.
      engine::ScopedLogCapture log;
      set(value);
      // A stored NaN would fail here too, since NaN equals nothing.
      EXPECT_EQ(get(), 12.5f);
      ASSERT_EQ(log.sink().Size(), 1u);
      EXPECT_EQ(log.sink().Entries()[0].level, engine::LogLevel::Error);
      // The message carries the readable key in both cases, not the hashed entry name.
      EXPECT_TRUE(log.Contains("\"HighScore\" refuses")) << log.Lines()[0];
    }
  }
}

}  // namespace
