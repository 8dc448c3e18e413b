// The keep rules of the host bridge for an Android shrinker: the file the integrator is given is
// the one the host method table makes, it keeps every method of the table, and the Java host
// activity answers to each of them.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "host/calls/HostMethods.h"
#include "host/calls/KeepRules.h"
#include "sim/JavaHost.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KeepRules, TheShippedFileKeepsEveryMethodOfTheTableAndTheJavaHostHasEachOne) {
  const std::string shipped = Read(LANERUNNER_KEEP_RULES);
  ASSERT_FALSE(shipped.empty()) << LANERUNNER_KEEP_RULES;
  EXPECT_EQ(shipped, HostKeepRules())
      << "docs/android/proguard-rules.pro is stale: cmake --build --preset release --target "
         "keep-rules";

  // What the rules keep on the activity, read back as a shrinker would.
  const size_t block = shipped.find("-keepclassmembers class * extends android.app.Activity {");
  ASSERT_NE(block, std::string::npos);
  const std::string members = shipped.substr(block, shipped.find('}', block) - block);
  std::set<std::string> kept;
  const std::regex member(R"(public void (\w+)\(java\.lang\.String\[\]\);)");
  for (auto it = std::sregex_iterator(members.begin(), members.end(), member);
       it != std::sregex_iterator(); ++it)
    kept.insert((*it)[1]);
  std::set<std::string> table;
  for (const HostMethod& m : HostMethods::All()) table.emplace(m.name);
  EXPECT_EQ(kept, table);
  for (const char* bridge :
       {"setCurrentActivity(java.lang.Object)", "currentActivity()", "native void sendMessage("})
    EXPECT_NE(shipped.find(bridge), std::string::npos) << bridge;

  engine::Engine engine;
  auto java = sim::JavaHost::Start(sim::HostProfile::Default(), {"-Xcheck:jni"});
  for (const std::string& name : kept)
    EXPECT_TRUE(java->activity()->HasMethod(name)) << name << " is kept but not implemented";
}

}  // namespace
