// The settings store seen from game code and from the file: typed reads, what reaches the file
// and when, and what happens to files that are not (or no longer) a settings store.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <csignal>
#include <ctime>
#include <functional>
#include <limits>

#include <fmt/ranges.h>

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using namespace std::string_literals;
using store_test::Describe;
using store_test::FilesStartingWith;
using store_test::RawDb;
using store_test::ReadBytes;
using store_test::SameBytes;
using store_test::TempDir;
using store_test::WriteBytes;

using Ops = std::function<void(SettingsStore&)>;

// Makes a float from its exact bits, so that a test can name one NaN among many: 0x7fc01234 is a
// quiet NaN that carries 0x1234.
float FloatBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// ---- Reads ----------------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  // Run once on a store in memory and once on a store in a file, each new, so it may not count on
  // earlier values.
  Ops set;
  // Also gives the number of entries expected, 1 or 0, since the cases use no key but "k".
  bool present;
  // What each typed read must return: the stored value for the matching type, the default for the
  // other two.
  int32_t asInt;
  float asFloat;
  std::string asString;
};

// Defaults are chosen so that none equals a stored value or a zero a broken read might return.
constexpr int32_t kIntDef = -77;
// Exact in binary, so the reads can be compared with == and no tolerance.
constexpr float kFloatDef = 7.25f;
const char* const kStringDef = "def";

const ReadCase kReadCases[] = {
    {"int", [](SettingsStore& s) { s.SetInt("k", 42); }, true, 42, kFloatDef, kStringDef},
    {"float", [](SettingsStore& s) { s.SetFloat("k", 2.5f); }, true, kIntDef, 2.5f, kStringDef},
    // Text that looks like a number is still text.
    {"numeric text", [](SettingsStore& s) { s.SetString("k", "42"); }, true, kIntDef, kFloatDef,
     "42"},
    {"empty text", [](SettingsStore& s) { s.SetString("k", ""); }, true, kIntDef, kFloatDef, ""},
    {"missing", [](SettingsStore&) {}, false, kIntDef, kFloatDef, kStringDef},
    {"int replaced by float",
     [](SettingsStore& s) {
       // The same number in both types, so only the type can show that the second write took the
       // first one's place: GetInt must give -77 and not 3.
       s.SetInt("k", 3);
       s.SetFloat("k", 3.f);
     },
     true, kIntDef, 3.f, kStringDef},
    {"text replaced by int",
     [](SettingsStore& s) {
       s.SetString("k", "x");
       // A stored zero must read as 0, where a missing key would give -77.
       s.SetInt("k", 0);
     },
     true, 0, kFloatDef, kStringDef},
    {"deleted",
     [](SettingsStore& s) {
       s.SetInt("k", 1);
       s.DeleteKey("k");
     },
     false, kIntDef, kFloatDef, kStringDef},
    {"deleted by DeleteAll",
     [](SettingsStore& s) {
       s.SetString("k", "v");
       s.DeleteAll();
     },
     false, kIntDef, kFloatDef, kStringDef},
};

// Asks for all three types whatever was stored. The count of entries shows that a value replaced
// by another type has not left a second entry behind.
void CheckReads(SettingsStore& store, const ReadCase& c) {
  EXPECT_EQ(store.HasKey("k"), c.present);
  EXPECT_EQ(store.GetInt("k", kIntDef), c.asInt);
  EXPECT_EQ(store.GetFloat("k", kFloatDef), c.asFloat);
  EXPECT_EQ(store.GetString("k", kStringDef), c.asString);
  EXPECT_EQ(store.Entries().size(), c.present ? 1u : 0u);
}

// The same checks run on a store in memory, on one in a file, and on that file opened again, so
// the three cannot drift apart.
TEST(store_Settings, ReadsByTypeWithDefaults) {
  TempDir dir;
  int n = 0;
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    const auto memory = SettingsStore::InMemory();
    c.set(*memory);
    CheckReads(*memory, c);

    // Each case gets a file of its own; a shared one would carry "k" from one case into the next.
    const auto file = dir / fmt::format("case{}.db", n++);
    {
      const auto store = SettingsStore::Open(file);
      ASSERT_TRUE(store->IsPersistent());
      c.set(*store);
      CheckReads(*store, c);
    }
    SCOPED_TRACE("after reopening");
    // The block above has closed the store, and the writes are not repeated: what reads here came
    // from the file.
    CheckReads(*SettingsStore::Open(file), c);
  }
}

// Two ways to a default are covered: a key that holds another type ("text" read as an int,
// "number" read as text) and a key that is not there.
TEST(store_Settings, DefaultArgumentsAreZeroAndEmpty) {
  const auto store = SettingsStore::InMemory();
  store->SetString("text", "x");
  EXPECT_EQ(store->GetInt("text"), 0);
  EXPECT_EQ(store->GetFloat("nothing"), 0.f);
  store->SetInt("number", 5);
  EXPECT_EQ(store->GetString("number"), "");
}

// ---- Values surviving a reopen ----------------------------------------------------------------

struct ReopenCase {
  const char* name;
  // The writes under test, run on a new file.
  Ops ops;
  std::vector<SettingEntry> expected;  // sorted by key
};

// Far longer than a 4096-byte page, so the value has to span several.
const std::string kLongText(100'000, 'z');
// Mixes characters of one, two, three and four bytes in UTF-8; it serves both as a value and as a
// key.
const std::string kUnicode = "最高分：12345 ★ ünïcødé 😀";

// The expected entries are what remains after all the writes, in byte order of the keys: the empty
// key comes first, and kUnicode last, as its first byte lies above ASCII.
const ReopenCase kReopenCases[] = {
    {"edge values",
     [](SettingsStore& s) {
       s.SetInt("int max", std::numeric_limits<int32_t>::max());
       s.SetInt("int min", std::numeric_limits<int32_t>::min());
       s.SetInt("int zero", 0);
       s.SetFloat("float -0", -0.f);
       // A NaN is not equal even to itself, so the test compares the lines Describe makes and not
       // the floats.
       s.SetFloat("float nan payload", FloatBits(0x7fc01234));
       s.SetFloat("float -inf", -std::numeric_limits<float>::infinity());
       s.SetFloat("float denormal", std::numeric_limits<float>::denorm_min());
       s.SetFloat("float max", std::numeric_limits<float>::max());
       s.SetString("text empty", "");
       s.SetString("text unicode", kUnicode);
       // The s suffix keeps the zero bytes: the value is four bytes long, where a plain literal
       // would end after the "a".
       s.SetString("text nul", "a\0b\0"s);
       s.SetString("text long", kLongText);
       // The empty string is a key like others, and so is the next one, with a zero byte in its
       // middle.
       s.SetInt("", 1);
       s.SetInt("key\0nul"s, 2);
       s.SetInt(kUnicode, 3);
     },
     {
         {"", SettingType::Int, 1},
         {"float -0", SettingType::Float, -0.f},
         {"float -inf", SettingType::Float, -std::numeric_limits<float>::infinity()},
         {"float denormal", SettingType::Float, std::numeric_limits<float>::denorm_min()},
         {"float max", SettingType::Float, std::numeric_limits<float>::max()},
         {"float nan payload", SettingType::Float, FloatBits(0x7fc01234)},
         {"int max", SettingType::Int, std::numeric_limits<int32_t>::max()},
         {"int min", SettingType::Int, std::numeric_limits<int32_t>::min()},
         {"int zero", SettingType::Int, 0},
         {"key\0nul"s, SettingType::Int, 2},
         {"text empty", SettingType::String, ""s},
         {"text long", SettingType::String, kLongText},
         {"text nul", SettingType::String, "a\0b\0"s},
         {"text unicode", SettingType::String, kUnicode},
         {kUnicode, SettingType::Int, 3},
     }},
    {"type changes",
     [](SettingsStore& s) {
       // Each key is written in one type and then in another; value and type of the last write
       // must both survive.
       s.SetInt("a", 1);
       s.SetString("a", "one");
       s.SetFloat("b", 2.f);
       s.SetInt("b", 2);
       s.SetString("c", "3");
       s.SetFloat("c", 3.f);
     },
     {{"a", SettingType::String, "one"s},
      {"b", SettingType::Int, 2},
      {"c", SettingType::Float, 3.f}}},
    {"deletes",
     [](SettingsStore& s) {
       s.SetInt("a", 1);
       s.SetInt("b", 2);
       s.SetInt("c", 3);
       s.DeleteKey("b");
       // Deleting a key that is not there must leave the others as they are.
       s.DeleteKey("never there");
     },
     {{"a", SettingType::Int, 1}, {"c", SettingType::Int, 3}}},
    {"writes after DeleteAll",
     [](SettingsStore& s) {
       s.SetInt("a", 1);
       s.SetString("b", "2");
       // Must clear what came before it and leave alone what comes after.
       s.DeleteAll();
       s.SetFloat("c", 3.f);
     },
     {{"c", SettingType::Float, 3.f}}},
    {"DeleteAll",
     [](SettingsStore& s) {
       s.SetInt("a", 1);
       s.SetInt("b", 2);
       s.DeleteAll();
     },
     {}},
};

// Compares the entries at four moments: in the open store, in the file behind it, after a reopen,
// and after a Save and one more reopen.
TEST(store_Settings, ValuesSurviveReopen) {
  TempDir dir;
  int n = 0;
  for (const ReopenCase& c : kReopenCases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / fmt::format("case{}.db", n++);
    const std::vector<std::string> expected = Describe(c.expected);
    {
      const auto store = SettingsStore::Open(file);
      c.ops(*store);
      EXPECT_EQ(Describe(store->Entries()), expected);
      // Committed per write, so what is in the file matches before any Save() or close.
      EXPECT_EQ(RawDb(file).SettingsRows(), expected);
    }
    // This store lives for one statement only, so it is closed before the next one opens the file.
    EXPECT_EQ(Describe(SettingsStore::Open(file)->Entries()), expected);
    // A store that has been Save()d and reopened twice still holds the same.
    {
      const auto store = SettingsStore::Open(file);
      EXPECT_TRUE(store->Save());
    }
    EXPECT_EQ(Describe(SettingsStore::Open(file)->Entries()), expected);
  }
}

// The marks are read through a plain SQLite connection. All three are kept in the file's header,
// so they can be seen without the store's own code.
TEST(store_Settings, FileIsMarkedAsOurs) {
  TempDir dir;
  // The temporary store is closed at the end of the statement, before the raw connection opens the
  // file.
  SettingsStore::Open(dir / "s.db")->SetInt("a", 1);
  RawDb raw(dir / "s.db");
  EXPECT_EQ(raw.Scalar("PRAGMA application_id"), std::to_string(SettingsStore::kApplicationId));
  EXPECT_EQ(raw.Scalar("PRAGMA user_version"), std::to_string(SettingsStore::kSchemaVersion));
  EXPECT_EQ(raw.Scalar("PRAGMA journal_mode"), "wal");
}

// ---- Writes that change nothing --------------------------------------------------------------

struct WriteCase {
  const char* name;
  // One write, made on top of the five values the test stores first.
  Ops write;
  // Whether another connection must see a commit, and the journal a new size.
  bool changesFile;
};

// Run against a store holding i=5, f=-0.0, nan=NaN(0x7fc00001), two=2.0 and s="text".
const WriteCase kWriteCases[] = {
    {"same int", [](SettingsStore& s) { s.SetInt("i", 5); }, false},
    {"same float", [](SettingsStore& s) { s.SetFloat("f", -0.f); }, false},
    {"same NaN bits", [](SettingsStore& s) { s.SetFloat("nan", FloatBits(0x7fc00001)); }, false},
    {"same text", [](SettingsStore& s) { s.SetString("s", "text"); }, false},
    {"delete of a missing key", [](SettingsStore& s) { s.DeleteKey("missing"); }, false},
    {"other int", [](SettingsStore& s) { s.SetInt("i", 6); }, true},
    // Equal as numbers, different bits: == on floats would skip these writes.
    {"+0 over -0", [](SettingsStore& s) { s.SetFloat("f", 0.f); }, true},
    {"other NaN payload", [](SettingsStore& s) { s.SetFloat("nan", FloatBits(0x7fc00002)); }, true},
    // Same number, other type.
    {"int over float", [](SettingsStore& s) { s.SetInt("two", 2); }, true},
    {"text over int", [](SettingsStore& s) { s.SetString("i", "5"); }, true},
    {"other text", [](SettingsStore& s) { s.SetString("s", "text!"); }, true},
    {"new key", [](SettingsStore& s) { s.SetInt("new", 0); }, true},
    {"delete", [](SettingsStore& s) { s.DeleteKey("s"); }, true},
    {"DeleteAll", [](SettingsStore& s) { s.DeleteAll(); }, true},
};

// Checks a skipped write from two sides, the commit counter another connection sees and the size
// of the journal. Looking at the values would not do, as rewriting the same value leaves them
// equal.
TEST(store_Settings, OnlyChangedValuesReachTheFile) {
  TempDir dir;
  int n = 0;
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / fmt::format("case{}.db", n++);
    const auto store = SettingsStore::Open(file);
    store->SetInt("i", 5);
    store->SetFloat("f", -0.f);
    store->SetFloat("nan", FloatBits(0x7fc00001));
    store->SetFloat("two", 2.f);
    store->SetString("s", "text");
    // data_version moves when any other connection commits to the file.
    RawDb raw(file);
    ASSERT_TRUE(raw.ok());
    // The number means something only beside an earlier reading on the same connection, so `raw`
    // stays open across the write.
    const std::string versionBefore = raw.Scalar("PRAGMA data_version");
    // In WAL mode a commit is appended to this journal, so a write that reached the file shows in
    // its size.
    const auto walSizeBefore = std::filesystem::file_size(file.string() + "-wal");

    c.write(*store);

    EXPECT_EQ(raw.Scalar("PRAGMA data_version") != versionBefore, c.changesFile);
    EXPECT_EQ(std::filesystem::file_size(file.string() + "-wal") != walSizeBefore, c.changesFile);
    // Skipped or not, the file and the store's memory must agree afterwards.
    EXPECT_EQ(raw.SettingsRows(), Describe(store->Entries()));
  }
}

// The counterpart of the DeleteAll case above: with nothing to delete there must be no commit. The
// version is read after the store has opened, so making the file does not count.
TEST(store_Settings, DeleteAllOfAnEmptyStoreLeavesTheFileAlone) {
  TempDir dir;
  const auto store = SettingsStore::Open(dir / "s.db");
  RawDb raw(dir / "s.db");
  const std::string versionBefore = raw.Scalar("PRAGMA data_version");
  store->DeleteAll();
  EXPECT_EQ(raw.Scalar("PRAGMA data_version"), versionBefore);
}

// ---- Files that are not a usable store --------------------------------------------------------

std::string RandomBytes(size_t size, uint32_t seed) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// A real store with enough rows to span several pages, checkpointed into the main file.
std::string RealStoreBytes(const std::filesystem::path& scratch) {
  {
    const auto store = SettingsStore::Open(scratch);
    // 200 values of 100 bytes make over 20,000 bytes, which needs at least five pages of 4096.
    for (int i = 0; i < 200; ++i) store->SetString(fmt::format("key{}", i), std::string(100, 'v'));
    // Saving and closing come before the read below, which takes the main file alone and would
    // miss values still in the journal.
    store->Save();
  }
  return ReadBytes(scratch);
}

// Runs the statements on the scratch file and returns its bytes once the connection is closed. The
// file may already hold a store, and two of the cases below make one first.
std::string SqliteFile(const std::filesystem::path& scratch, const std::string& sql) {
  {
    RawDb raw(scratch, true);
    EXPECT_TRUE(raw.Exec(sql)) << sqlite3_errmsg(raw.get());
  }
  return ReadBytes(scratch);
}

// One way for a file to be no usable store, given as the bytes found at its path.
struct DamageCase {
  const char* name;
  // The bytes to put in place of the store; the scratch path is free to use.
  std::function<std::string(const std::filesystem::path& scratch)> bytes;
};

const DamageCase kDamageCases[] = {
    {"random bytes", [](const auto&) { return RandomBytes(8192, 1); }},
    {"SQLite magic then random bytes",
     [](const auto&) { return "SQLite format 3\0"s + RandomBytes(8176, 2); }},
    {"truncated store",
     [](const auto& scratch) {
       const std::string real = RealStoreBytes(scratch);
       // The header, and the marks in it, stay in the first half; pages that the header counts are
       // gone.
       return real.substr(0, real.size() / 2);
     }},
    {"store with a scribbled page",
     [](const auto& scratch) {
       std::string real = RealStoreBytes(scratch);
       const size_t pageSize = 4096;
       // Overwrites the second page, bytes 4096 to 8191, and leaves the header in the first page
       // as it was.
       for (size_t i = pageSize; i < 2 * pageSize && i < real.size(); ++i) real[i] = '\xa5';
       return real;
     }},
    {"another program's database",
     [](const auto& scratch) {
       // A sound database, so nothing but its content shows that it is not ours.
       return SqliteFile(scratch,
                         "CREATE TABLE scores(name TEXT, points INTEGER);"
                         "INSERT INTO scores VALUES('x', 1);");
     }},
    {"other application_id",
     [](const auto& scratch) { return SqliteFile(scratch, "PRAGMA application_id=1234;"); }},
    {"newer schema version",
     [](const auto& scratch) {
       // Called for the file it leaves at the scratch path, not for its result: a real store in
       // which only the version is then changed.
       RealStoreBytes(scratch);
       // Leaving WAL mode puts everything into the main file, the only one whose bytes are
       // returned.
       return SqliteFile(scratch, "PRAGMA journal_mode=DELETE; PRAGMA user_version=2;");
     }},
    {"our marks but no table",
     [](const auto& scratch) {
       RealStoreBytes(scratch);
       // VACUUM rebuilds the file without the pages the dropped table leaves free, so its old rows
       // are gone as well, while the marks stay.
       return SqliteFile(scratch, "PRAGMA journal_mode=DELETE; DROP TABLE settings; VACUUM;");
     }},
};

// Each case must end the same way: a working empty store at the path, the old bytes beside it
// unchanged, and one warning that names the copy.
TEST(store_Settings, UnusableFileIsMovedAsideAndReplaced) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "settings.db";
    const std::string original = c.bytes(dir / "scratch.db");
    // Clears away what the case built, so that the folder holds only the file under test when the
    // store opens.
    std::filesystem::remove(dir / "scratch.db");
    std::filesystem::remove(dir / "scratch.db-wal");
    std::filesystem::remove(dir / "scratch.db-shm");
    WriteBytes(file, original);

    ScopedLogCapture log;
    {
      const auto store = SettingsStore::Open(file);
      EXPECT_TRUE(store->IsPersistent());
      EXPECT_TRUE(store->Entries().empty());
      // Read back after the reopen below, which shows that the replacement is a real file and not
      // a store in memory.
      store->SetInt("after", 1);
    }
    const auto aside = FilesStartingWith(dir.path(), "settings.db.damaged-");
    // The prefix would also match a journal beside the copy, so this count says there is none.
    ASSERT_EQ(aside.size(), 1u);
    // Byte for byte: the file is set aside as it was found, with no attempt at repair left in it.
    EXPECT_TRUE(SameBytes(ReadBytes(aside[0]), original));
    ASSERT_EQ(log.sink().Size(), 1u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    const auto entry = log.sink().Entries()[0];
    EXPECT_EQ(entry.level, LogLevel::Warning);
    EXPECT_NE(entry.text.find(aside[0].string()), std::string::npos) << entry.text;

    log.sink().Clear();
    // The fresh file must open without a word, or each start would set another copy aside.
    const auto reopened = SettingsStore::Open(file);
    EXPECT_EQ(reopened->GetInt("after"), 1);
    EXPECT_EQ(log.sink().Size(), 0u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
  }
}

// The line that says a file was set aside carries what SQLite found wrong, which may span lines
// and quote bytes of the damaged file: it is told on one line of printable UTF-8.
TEST(store_Settings, TheDamageIsToldOnOnePrintableLine) {
  const DamageCase cases[] = {
      {"page scribbled with line breaks and control bytes",
       [](const auto& scratch) {
         std::string real = RealStoreBytes(scratch);
         // Fills the second and third page, bytes 4096 to 12287, with a repeating run of line
         // breaks, control bytes and a byte that is never valid in UTF-8.
         for (size_t i = 4096; i < 3 * 4096 && i < real.size(); ++i)
           real[i] = "\n\r\x01\x7f\xff"[i % 5];
         return real;
       }},
      {"schema text with raw bytes",
       [](const auto& scratch) {
         std::string real = RealStoreBytes(scratch);
         const size_t at = real.find("CREATE TABLE settings");
         EXPECT_NE(at, std::string::npos);
         // "CREATE " is seven characters long, so this overwrites the word TABLE. Five bytes
         // replace five, which leaves all later offsets in the file as they were.
         real.replace(at + 7, 5, "\x01\n\xfe\xff\x7f");
         return real;
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "settings.db", c.bytes(dir / "scratch.db"));
    ScopedLogCapture log;
    SettingsStore::Open(dir / "settings.db");
    ASSERT_EQ(log.sink().Size(), 1u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    const std::string line = log.Lines()[0];
    EXPECT_TRUE(codec::IsUtf8(line)) << codec::Printable(line);
    // The cast matters where char is signed: the bytes of letters beyond ASCII would be negative
    // there and count as below 0x20.
    const auto control = [](char ch) {
      return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
    };
    EXPECT_EQ(std::count_if(line.begin(), line.end(), control), 0) << codec::Printable(line);
    EXPECT_TRUE(log.Contains("settings.db.damaged-")) << line;
  }
}

// The leaf pages of the settings table in key order, as SQLite's page statistics show them.
std::vector<int> LeafPages(const std::filesystem::path& file) {
  // dbstat exists only in an SQLite that was built with it. Its path column describes the way from
  // the root to a page, so sorting by it gives the pages in key order.
  std::vector<int> pages;
  for (const std::string& page :
       RawDb(file).Column("SELECT pageno FROM dbstat WHERE name = 'settings' AND "
                          "pagetype = 'leaf' ORDER BY path"))
    pages.push_back(std::stoi(page));
  return pages;
}

// Overwrites chosen leaf pages of a large store and counts beforehand how many rows they hold, so
// that the number of entries to be kept is known exactly.
TEST(store_Settings, DamagedFileGivesUpOnlyTheEntriesItCannotRead) {
  // Four digits with leading zeros make byte order and number order the same: key0999 comes before
  // key1000.
  const auto key = [](int i) { return fmt::format("key{:04}", i); };
  // Carries the number of its key, so that a value kept under the wrong key would show.
  const auto value = [](int i) { return fmt::format("{}:{}", i, std::string(90, 'v')); };
  struct Case {
    const char* name;
    std::vector<double> where;  // which leaf pages to scribble over, as fractions of all of them
  } cases[] = {{"one page in the middle", {0.5}}, {"two pages apart", {0.3, 0.7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "settings.db";
    {
      const auto store = SettingsStore::Open(file);
      for (int i = 0; i < 2000; ++i) store->SetString(key(i), value(i));
      // Sorts after every "key..." entry and so is the last row of the table. With it there are
      // 2001 entries.
      store->SetInt("lives", 3);
      // The pages are overwritten in the main file, so the entries have to be there and not in the
      // journal.
      ASSERT_TRUE(store->Save());
    }
    const std::vector<int> leaves = LeafPages(file);
    // With more than 20 leaves the fractions hit different pages, neither the first nor the last:
    // of 21 leaves, 0.3 gives index 6 and 0.7 gives index 14.
    ASSERT_GT(leaves.size(), 20u);
    std::string bytes = ReadBytes(file);
    size_t lost = 0;
    for (const double at : c.where) {
      const size_t page = static_cast<size_t>(leaves[static_cast<size_t>(at * leaves.size())]);
      // The number of rows on the page. The file still reads here, since the damage goes into
      // `bytes` and is written back only after the loop.
      lost += std::stoul(
          RawDb(file).Scalar(fmt::format("SELECT ncell FROM dbstat WHERE pageno = {}", page)));
      // Pages count from 1: page 7 covers bytes 24576 to 28671.
      for (size_t i = (page - 1) * 4096; i < page * 4096; ++i) bytes[i] = '\xa5';
    }
    WriteBytes(file, bytes);

    ScopedLogCapture log;
    std::vector<SettingEntry> kept;
    {
      const auto store = SettingsStore::Open(file);
      EXPECT_TRUE(store->IsPersistent());
      // Copied out, because the store is closed at the end of the block.
      kept = store->Entries();
    }
    // Every entry but those on the damaged pages, none of them altered.
    ASSERT_EQ(kept.size(), 2001 - lost) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    for (const SettingEntry& e : kept) {
      if (e.key == "lives") {
        EXPECT_EQ(std::get<int32_t>(e.value), 3);
        continue;
      }
      // The number is taken back out of the key: "key0042" gives 42, and the value must be the one
      // made for 42.
      EXPECT_EQ(std::get<std::string>(e.value), value(std::stoi(e.key.substr(3)))) << e.key;
    }
    // The first and last entry lie on either side of the damage, so reading must have gone on
    // beyond it.
    EXPECT_EQ(kept.front().key, key(0));
    EXPECT_EQ(kept.back().key, "lives");
    ASSERT_EQ(log.sink().Size(), 1u) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
    EXPECT_EQ(log.sink().Entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(fmt::format("with the {} entries that still read", kept.size())))
        << log.Lines()[0];
    ASSERT_EQ(FilesStartingWith(dir.path(), "settings.db.damaged-").size(), 1u);
    EXPECT_EQ(RawDb(file).Scalar("PRAGMA integrity_check"), "ok");

    // What was kept is in the new file, not only in memory.
    const auto reopened = SettingsStore::Open(file);
    EXPECT_EQ(reopened->Entries().size(), kept.size());
  }
}

// The name the store gives a file set aside at `when`, in UTC, such as
// settings.db.damaged-20250301-120000. It has to follow the store's own format, or the test below
// would block the wrong names.
std::string AsideName(const std::filesystem::path& file, std::time_t when) {
  std::tm tm{};
  gmtime_r(&when, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return file.string() + ".damaged-" + stamp;
}

TEST(store_Settings, MovingAsideNeverReplacesAnEarlierDamagedFile) {
  TempDir dir;
  const auto file = dir / "settings.db";
  // Take the names of this second and the next, and move a damaged file aside.
  const std::time_t now = std::time(nullptr);
  // Two names are taken because the clock may move on to the next second before the store opens
  // the file.
  WriteBytes(AsideName(file, now), "earlier 1");
  WriteBytes(AsideName(file, now + 1), "earlier 2");
  WriteBytes(file, "damaged");
  SettingsStore::Open(file)->SetInt("k", 1);
  std::vector<std::string> contents;
  for (const auto& f : FilesStartingWith(dir.path(), "settings.db.damaged-"))
    contents.push_back(ReadBytes(f));
  // The name of the new copy depends on the clock, so the contents are compared, in sorted order.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"damaged", "earlier 1", "earlier 2"}));
}

// Damaged copies add up over the years of a phone; the newest three are kept, each with its
// journal, and nothing else in the folder is touched.
TEST(store_Settings, OnlyTheNewestDamagedCopiesAreKept) {
  TempDir dir;
  const auto file = dir / "settings.db";
  // The suffixes -2 and -10 count as numbers: -10 is the newer of the two and is kept. Sorted as
  // text, -10 would come before -2 and be dropped in its place.
  const std::vector<std::string> copies = {
      file.string() + ".damaged-20240101-000000", file.string() + ".damaged-20240101-000000-2",
      file.string() + ".damaged-20240101-000000-10", file.string() + ".damaged-20250301-120000",
      file.string() + ".damaged-20250301-120001"};
  for (const std::string& copy : copies) WriteBytes(copy, "old");
  // This journal belongs to a copy that is dropped and must go with it; the next belongs to one
  // that is kept and must stay.
  WriteBytes(copies[0] + "-wal", "old journal");
  WriteBytes(copies[4] + "-wal", "new journal");
  // Begins like a copy but has no time in its name, so it is not the store's to delete.
  WriteBytes(file.string() + ".damaged-notes", "a user's");
  // A folder, though its name is that of the oldest copy: it is left in place and does not count
  // among the three.
  std::filesystem::create_directory(file.string() + ".damaged-20200101-000000");
  // There is no settings.db yet, so no damage is found here; a plain opening clears the old
  // copies.
  SettingsStore::Open(file)->SetInt("k", 1);
  std::vector<std::string> left;
  for (const auto& f : FilesStartingWith(dir.path(), "settings.db.damaged-"))
    left.push_back(f.filename().string());
  EXPECT_EQ(left,
            (std::vector<std::string>{
                "settings.db.damaged-20200101-000000", "settings.db.damaged-20240101-000000-10",
                "settings.db.damaged-20250301-120000", "settings.db.damaged-20250301-120001",
                "settings.db.damaged-20250301-120001-wal", "settings.db.damaged-notes"}));
}

TEST(store_Settings, JournalMovesAsideWithItsFile) {
  TempDir dir;
  const auto file = dir / "settings.db";
  // Another program's database in WAL mode, caught with part of its data still in the WAL.
  {
    RawDb writer(dir / "theirs.db", true);
    ASSERT_TRUE(
        writer.Exec("PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);"));
    // Copied while the writer is still open, because closing it would bring the journal into the
    // main file and delete it.
    std::filesystem::copy_file(dir / "theirs.db", file);
    std::filesystem::copy_file(dir / "theirs.db-wal", file.string() + "-wal");
  }
  const std::string wal = ReadBytes(file.string() + "-wal");
  // With an empty journal the comparison below would prove nothing.
  ASSERT_FALSE(wal.empty());

  const auto store = SettingsStore::Open(file);
  EXPECT_TRUE(store->IsPersistent());
  const auto aside = FilesStartingWith(dir.path(), "settings.db.damaged-");
  ASSERT_FALSE(aside.empty());
  // SQLite looks for a journal under the database's name plus "-wal", so the journal has to take
  // the new name of its file.
  EXPECT_TRUE(SameBytes(ReadBytes(aside[0].string() + "-wal"), wal));
  // Kept together, the two still make up the other program's data.
  EXPECT_EQ(RawDb(aside[0]).Scalar("SELECT count(*) FROM t"), "1");
}

// A file held by another connection is sound. The store must work from memory, report an error,
// and neither move the file nor change it.
TEST(store_Settings, LockedFileIsNotTakenForDamage) {
  TempDir dir;
  const auto file = dir / "settings.db";
  SettingsStore::Open(file)->SetInt("k", 7);
  ScopedLogCapture log;
  {
    RawDb holder(file);
    // In WAL mode an exclusive transaction alone would still let others read; the exclusive
    // locking mode shuts them out as well.
    ASSERT_TRUE(holder.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"));
    // Declared after `holder`, so it is closed first, while the lock is still held, and cannot
    // write its 8 at the end.
    const auto store = SettingsStore::Open(file);
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("k", 8);
    EXPECT_EQ(store->GetInt("k"), 8);
  }
  EXPECT_TRUE(FilesStartingWith(dir.path(), "settings.db.damaged-").empty());
  ASSERT_EQ(log.sink().Size(), 1u);
  EXPECT_EQ(log.sink().Entries()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("locked")) << log.Lines()[0];
  // The lock is gone and the file still has the old value: the 8 stayed in memory.
  EXPECT_EQ(SettingsStore::Open(file)->GetInt("k"), 7);
}

// In each case the store must go on working in memory, say so once, and leave what is on the disk
// alone. Where a store is already there, its values must be read too.
TEST(store_Settings, UnwritablePlaceKeepsValuesInMemory) {
  enum class Place { UnderAFile, InReadOnlyFolder, ReadOnlyFile, StoreInReadOnlyFolder };
  const std::pair<const char*, Place> cases[] = {
      {"folder path runs through a file", Place::UnderAFile},
      {"read-only folder", Place::InReadOnlyFolder},
      {"read-only file holding values", Place::ReadOnlyFile},
      {"read-only folder holding a store", Place::StoreInReadOnlyFolder},
  };
  for (const auto& [name, place] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    std::filesystem::path file;
    std::unique_ptr<store_test::ReadOnly> readOnly;
    if (place == Place::UnderAFile) {
      // A regular file where the path needs a folder, so nothing can be made below it.
      WriteBytes(dir / "not-a-folder", "x");
      file = dir / "not-a-folder" / "settings.db";
    } else if (place == Place::InReadOnlyFolder) {
      std::filesystem::create_directory(dir / "locked");
      file = dir / "locked" / "settings.db";
      readOnly = std::make_unique<store_test::ReadOnly>(dir / "locked");
    } else if (place == Place::ReadOnlyFile) {
      file = dir / "settings.db";
      // The store is made and closed while the path can still be written, and only then is the
      // path locked.
      SettingsStore::Open(file)->SetInt("saved", 9);
      readOnly = std::make_unique<store_test::ReadOnly>(file);
    } else {
      std::filesystem::create_directory(dir / "locked");
      file = dir / "locked" / "settings.db";
      SettingsStore::Open(file)->SetInt("saved", 9);
      readOnly = std::make_unique<store_test::ReadOnly>(dir / "locked");
    }
    // Reported as a failure and not passed over, but the remaining cases still run.
    if (readOnly && !readOnly->ok()) {
      ADD_FAILURE() << "cannot make the test path read-only here";
      continue;
    }
    const std::string bytesBefore = ReadBytes(file);

    ScopedLogCapture log;
    {
      const auto store = SettingsStore::Open(file);
      ASSERT_EQ(log.sink().Size(), 1u);
      EXPECT_EQ(log.sink().Entries()[0].level, LogLevel::Error);
      EXPECT_TRUE(log.Contains(file.string())) << log.Lines()[0];
      // These two cases have a readable store. It must not be taken for a damaged one just because
      // it cannot be written.
      if (place == Place::ReadOnlyFile || place == Place::StoreInReadOnlyFolder) {
        EXPECT_EQ(store->GetInt("saved"), 9);
        EXPECT_TRUE(log.Contains("cannot be written")) << log.Lines()[0];
        EXPECT_FALSE(log.Contains("damaged")) << log.Lines()[0];
      }

      store->SetInt("i", 3);
      store->SetString("s", "kept");
      store->DeleteKey("i");
      EXPECT_FALSE(store->HasKey("i"));
      EXPECT_EQ(store->GetString("s"), "kept");
      EXPECT_FALSE(store->IsPersistent());
      EXPECT_FALSE(store->Save());
      EXPECT_NE(store->problem(), "");
    }
    // Still the one line from opening: the writes and the failed Save add no more.
    EXPECT_EQ(log.sink().Size(), 1u);
    EXPECT_TRUE(SameBytes(ReadBytes(file), bytesBefore));
    // Where the path runs through a file, its parent is no folder and cannot be listed.
    if (std::filesystem::is_directory(file.parent_path())) {
      EXPECT_TRUE(FilesStartingWith(file.parent_path(), "settings.db.damaged-").empty());
    }
  }
}

// A WAL-mode file in a folder this process may not write, left by a game that was stopped: its
// journal still holds values, and SQLite cannot make the index it reads a journal through. The
// values are read all the same.
TEST(store_Settings, AReadOnlyFolderWithAJournalButNoIndexIsRead) {
  TempDir dir;
  const auto folder = dir / "data";
  const auto file = folder / "settings.db";
  SettingsStore::Open(file)->SetInt("checkpointed", 1);
  // Killed: the journal is neither copied into the file nor deleted.
  const pid_t child = fork();
  if (child == 0) {
    // The child inherits the parent's log sinks and would otherwise write to them as well.
    Log::ClearSinks();
    auto store = SettingsStore::Open(file);
    store->SetInt("in the journal", 2);
    store->SetString("text in the journal", "kept");
    // Ends the process without running destructors, so the store is not closed and its journal
    // stays as a killed game would leave it.
    std::_Exit(0);
  }
  waitpid(child, nullptr, 0);
  // Makes sure there are values that only the journal holds before the index is taken away.
  ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 0u);
  std::filesystem::remove(file.string() + "-shm");
  store_test::ReadOnly locked(folder);
  if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a folder read-only";
  const std::string journal = ReadBytes(file.string() + "-wal");

  ScopedLogCapture log;
  const auto store = SettingsStore::Open(file);
  // This value comes from the main file, where closing the first store put it; the two after it
  // are only in the journal.
  EXPECT_EQ(store->GetInt("checkpointed"), 1);
  EXPECT_EQ(store->GetInt("in the journal"), 2);
  EXPECT_EQ(store->GetString("text in the journal"), "kept");
  EXPECT_TRUE(log.Contains("cannot be written")) << fmt::format("{}", fmt::join(log.Lines(), "\n"));
  EXPECT_TRUE(SameBytes(ReadBytes(file.string() + "-wal"), journal)) << "the journal is left alone";
}

// A disk with no room left, in a small file system of the test's own (a mount namespace, as root
// or through a user namespace). Exit code 0 is success, 77 a machine that cannot make one.
void FullDiskChild(const std::filesystem::path& mount) {
  // A failed gtest check in a forked child would not reach the parent, so the reason goes to
  // stderr and the exit code carries the result.
  const auto fail = [](const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
  };
  // Taken before the namespaces change: in a new user namespace the process has no mapped ids
  // until the maps below are written.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  // Root can do this directly. Others first need a user namespace of their own, in which they hold
  // the right to mount.
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) std::_Exit(77);
    // The kernel lets an unprivileged process write gid_map only after setgroups has been denied.
    WriteBytes("/proc/self/setgroups", "deny");
    // Maps one id, 0 inside to the caller's outside: for user 1000 the line is "0 1000 1".
    WriteBytes("/proc/self/uid_map", fmt::format("0 {} 1", uid));
    WriteBytes("/proc/self/gid_map", fmt::format("0 {} 1", gid));
  }
  // Making the mounts private first keeps the new file system from spreading to the rest of the
  // machine.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=512k") != 0)
    std::_Exit(77);
  const auto file = mount / "settings.db";
  // Made and closed while there is still room, so that there is a value to read once the disk is
  // full.
  SettingsStore::Open(file)->SetInt("saved", 9);
  {
    // Fill the disk to the last byte.
    std::ofstream filler(mount / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Ends when the stream reports that a block could not be written.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  // Smaller and smaller files, from 2048 bytes down to 1, take up what a whole block no longer
  // fits into.
  for (int size = 2048; size > 0; size /= 2)
    std::ofstream(mount / fmt::format("filler{}", size), std::ios::binary)
        << std::string(static_cast<size_t>(size), 'f');
  ScopedLogCapture log;
  const auto store = SettingsStore::Open(file);
  if (store->GetInt("saved") != 9) fail("the saved value does not read on a full disk");
  // Too large for any room that might remain, so the write has to fail.
  store->SetString("big", std::string(100'000, 'b'));
  if (store->problem().find("the disk is full") == std::string::npos)
    fail("the problem does not say the disk is full: " + store->problem());
  const std::string lines = fmt::format("{}", fmt::join(log.Lines(), " | "));
  if (!log.Contains("the disk is full")) fail("the log does not say the disk is full: " + lines);
  // Running out of room must be told apart from a broken disk.
  if (log.Contains("disk I/O error")) fail("the log blames an I/O error: " + lines);
  std::_Exit(0);
}

TEST(store_Settings, AFullDiskIsCalledSo) {
  TempDir dir;
  // Only a mount point: the small file system is mounted in the child's namespace and goes away
  // with the child.
  std::filesystem::create_directory(dir / "disk");
  const pid_t child = fork();
  if (child == 0) {
    Log::ClearSinks();
    FullDiskChild(dir / "disk");
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "this machine cannot mount a small file system for the test";
  // A child ended by a signal has not exited in this sense, so a crash fails the test too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The file-size limit makes the disk "full" for this process only; it runs in a child so the
// limit dies with it. Exit code 0 is success, anything else comes with a reason on stderr.
void FailingDiskChild(const std::filesystem::path& file) {
  const auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
  };
  // Growing a file past the limit raises SIGXFSZ, which would end the process; with the signal
  // ignored, the write returns an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string big(256 * 1024, 'b');
  ScopedLogCapture log;
  {
    const auto store = SettingsStore::Open(file);
    if (!store->IsPersistent()) fail("store did not open");
    store->SetInt("before", 1);

    // Nothing may grow past its present size.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered, and it may be raised again without special rights up to the
    // hard one.
    const rlim_t unlimited = limit.rlim_cur;
    // Set to the journal's present size, so that appending even a small commit fails.
    limit.rlim_cur = std::filesystem::file_size(file.string() + "-wal");
    setrlimit(RLIMIT_FSIZE, &limit);

    store->SetString("big", big);
    store->SetInt("during", 2);
    if (store->GetString("big") != big || store->GetInt("during") != 2)
      fail("values written while the disk fails are not readable");
    if (store->IsPersistent()) fail("store claims to be persistent while writes fail");
    // Both writes above have failed, so the second must have been silent: the trouble is told when
    // it begins, not for each write.
    if (log.sink().Size() != 1 || log.sink().Entries()[0].level != LogLevel::Error)
      fail("expected exactly one error line for two failed writes");
    if (store->Save()) fail("Save() succeeded while the disk fails");

    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Nothing is written again here: Save itself has to bring over what only memory held.
    if (!store->Save()) fail("Save() failed once the disk works again");
    if (!store->IsPersistent()) fail("store not persistent after a successful Save()");
  }
  // The store above is closed by now, so these values can only come from the file.
  const auto reopened = SettingsStore::Open(file);
  if (reopened->GetInt("before") != 1 || reopened->GetString("big") != big ||
      reopened->GetInt("during") != 2)
    fail("values written while the disk failed did not reach the file after Save()");
  std::_Exit(0);
}

TEST(store_SettingsDeathTest, FailingDiskKeepsValuesAndSaveCatchesUp) {
  TempDir dir;
  const auto file = dir / "settings.db";
  // EXPECT_EXIT runs the call in a child process, so the limit and the ignored signal do not reach
  // the other tests. The empty pattern accepts any output on stderr.
  EXPECT_EXIT(FailingDiskChild(file), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
