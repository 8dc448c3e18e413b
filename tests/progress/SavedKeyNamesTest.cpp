// Every saved key the game's code names is in the catalogue of saved keys, on the store the
// catalogue gives it (ProtectedPrefs or the plain one). A misspelt key would otherwise read as
// its default and write an entry that nothing reads, without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "progress/SavedKeys.h"
#include "tests/progress/KeyUses.h"

namespace {

using keyuses::KeyUse;
using keyuses::Source;

// Calls whose key the check need not follow.
struct Allowed {
  const char* path;
  const char* argument;  // "": every call of the file
  const char* why;
};
constexpr Allowed kAllowed[] = {
    {"progress/ProtectedPrefs.cpp", "", "the protected store's own calls, on hidden entry names"},
    {"app/Inspect.cpp", "", "the prefs tool takes its keys from the catalogue itself"},
    {"host/calls/ZelkADManager.cpp", "Key",
     "the counted ad pair counts under a key its caller names"},
};

bool IsAllowed(const KeyUse& use) {
  const std::string path = use.where.substr(0, use.where.rfind(':'));
  return std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](const Allowed& a) {
    return path == a.path && (*a.argument == 0 || use.argument == a.argument);
  });
}

std::string StoreOf(bool isProtected) { return isProtected ? "ProtectedPrefs" : "the plain store"; }

// What is wrong with one key text of a call; empty when nothing is.
std::string Fault(const KeyUse& use, const std::string& key) {
  if (key.ends_with('*')) {
    const std::string prefix = key.substr(0, key.size() - 1);
    bool any = false;
    for (const SavedKey& k : SavedKeys()) {
      const std::string_view rest = k.key.substr(std::min(prefix.size(), k.key.size()));
      if (!k.key.starts_with(prefix) || rest.empty() ||
          !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      if (k.isProtected == use.isProtected) return {};
      any = true;
    }
    if (any) return "the keys \"" + prefix + "<n>\" belong to " + StoreOf(!use.isProtected);
    return "no saved key is \"" + prefix + "\" followed by a number";
  }
  const SavedKey* k = FindSavedKey(key);
  if (!k) return "\"" + key + "\" is no saved key";
  if (k->isProtected != use.isProtected)
    return "\"" + key + "\" belongs to " + StoreOf(k->isProtected);
  return {};
}

// One line for each call that names a key outside the catalogue, on the wrong store, or that the
// check cannot follow to its key texts.
std::vector<std::string> Findings(const std::vector<KeyUse>& uses) {
  std::vector<std::string> out;
  for (const KeyUse& use : uses) {
    if (IsAllowed(use)) continue;
    const std::string call = use.where + " " + use.call + "(" + use.argument + "): ";
    if (!use.unresolved.empty()) out.push_back(call + use.unresolved);
    for (const std::string& key : use.keys)
      if (std::string fault = Fault(use, key); !fault.empty()) out.push_back(call + fault);
  }
  return out;
}

std::vector<Source> GameSources() {
  namespace fs = std::filesystem;
  const fs::path root = LANERUNNER_SOURCE_ROOT;
  std::vector<Source> out;
  for (const char* dir :
       {"app", "content", "run", "progress", "host", "quickgame", "mail", "compliance", "sim"}) {
    if (!fs::is_directory(root / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      std::ifstream in(p, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      out.push_back({fs::relative(p, root).generic_string(), text.str()});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Source& a, const Source& b) { return a.path < b.path; });
  return out;
}

TEST(SavedKeyNames, EveryKeyTheGameNamesIsInTheCatalogueOnItsOwnStore) {
  std::vector<Source> sources = GameSources();
  ASSERT_FALSE(sources.empty()) << "the game's sources are read from " << LANERUNNER_SOURCE_ROOT;
  std::vector<KeyUse> uses = keyuses::FindKeyUses(sources);
  EXPECT_EQ(Findings(uses), std::vector<std::string>{});

  // Keys reached each way the game names them: a text at the call, a table's field, a function's
  // parameter, a range over texts, a named constant, a text followed by a number.
  std::set<std::string> reached;
  for (const KeyUse& use : uses) reached.insert(use.keys.begin(), use.keys.end());
  for (const char* key : {"Coins", "mBook", "Character2", "mb", "m_LvL", "1", "mLamp", "BGM_TYPE",
                          "BGM_VOLUME_TYPE", "ClockStart", "Cap*", "Knife*"})
    EXPECT_TRUE(reached.count(key)) << key;
}

// The same check over small sources with the faults it is there to catch.
TEST(SavedKeyNames, AMisspeltOrMisplacedKeyIsNamedWithItsCall) {
  struct Case {
    const char* name;
    const char* source;
    std::vector<std::string> findings;
  } cases[] = {
      {"keys the catalogue has",
       R"(void F() {
            ProtectedPrefs::SetInt("Coins", ProtectedPrefs::GetInt("Coins") + 1);
            engine::PlayerPrefs::SetInt("BGM_TYPE", 0);
          })",
       {}},
      {"a misspelt text at the call",
       R"(int F() { return ProtectedPrefs::GetInt("Coin"); })",
       {R"(a.cpp:1 ProtectedPrefs::GetInt("Coin"): "Coin" is no saved key)"}},
      {"a plain key through the protected store",
       R"(void F() { ProtectedPrefs::SetInt("BGM_TYPE", 1); })",
       {R"(a.cpp:1 ProtectedPrefs::SetInt("BGM_TYPE"): "BGM_TYPE" belongs to the plain store)"}},
      {"a protected key on the plain store",
       R"(void F() { engine::PlayerPrefs::GetInt("mLamp"); })",
       {R"(a.cpp:1 PlayerPrefs::GetInt("mLamp"): "mLamp" belongs to ProtectedPrefs)"}},
      {"a misspelt key in a table",
       R"(struct Treasure {
            const char* tag;
            int points;
            const char* counter;
          };
          constexpr Treasure kTreasures[] = {{"Book", 1, "mBook"}, {"Pipe", 2, "mPipee"}};
          void Count() {
            for (const Treasure& t : kTreasures) ProtectedPrefs::SetInt(t.counter, 0);
          })",
       {R"(a.cpp:8 ProtectedPrefs::SetInt(t . counter): "mPipee" is no saved key)"}},
      {"a misspelt key handed to a function",
       R"(void Bump(const char* key) { ProtectedPrefs::SetInt(key, 1); }
          void Up() {
            Bump("mLamp");
            Bump("mLanp");
          })",
       {R"(a.cpp:1 ProtectedPrefs::SetInt(key): "mLanp" is no saved key)"}},
      {"a misspelt key in a range of texts",
       R"(void Init() {
            for (const char* flag : {"mb", "mq"}) ProtectedPrefs::SetInt(flag, 0);
          })",
       {R"(a.cpp:2 ProtectedPrefs::SetInt(flag): "mq" is no saved key)"}},
      {"a misspelt named constant",
       R"(static inline const std::string BGM_TYPE = "BGM_TPYE";
          void Off() { engine::PlayerPrefs::SetInt(BGM_TYPE, 0); })",
       {R"(a.cpp:2 PlayerPrefs::SetInt(BGM_TYPE): "BGM_TPYE" is no saved key)"}},
      {"a prefix no numbered keys have",
       R"(void Own(int i) {
            ProtectedPrefs::SetInt("Knife" + FormatInt(i), 1);
            ProtectedPrefs::SetInt("Knive" + FormatInt(i), 1);
          })",
       {R"(a.cpp:3 ProtectedPrefs::SetInt("Knive" + FormatInt ( i )): no saved key is "Knive" followed by a number)"}},
      {"a key the check cannot follow",
       R"(int Read(int i) { return ProtectedPrefs::GetInt(KeyFor(i)); })",
       {R"(a.cpp:1 ProtectedPrefs::GetInt(KeyFor ( i )): the check cannot follow this key)"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Findings(keyuses::FindKeyUses({{"a.cpp", c.source}})), c.findings) << c.name;
}

}  // namespace
