// The quick-game build as its integrators drive it: scenarios against the desktop runtime.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/RunGame.h"

namespace {

using apptest::Count;
using apptest::Result;

std::string Scenario(const char* name) { return std::string(SCENARIO_DIR) + "/" + name; }

Result RunQuickGame(const std::string& args) {
  return apptest::RunFresh(QUICKGAME_BINARY, "--headless " + args);
}

// The runtime's calls each "host-calls LABEL" of the scenario listed, by method name; every
// command of the scenario succeeded.
std::map<std::string, std::vector<std::string>> RuntimeCalls(const std::string& out) {
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    EXPECT_TRUE(nlohmann::json::parse(l)["ok"].get<bool>()) << l;
  std::map<std::string, std::vector<std::string>> lists;
  for (auto& [label, calls] : apptest::HostCallsByLabel(out))
    lists[label] = apptest::Methods(calls);
  return lists;
}

TEST(QuickGame, GoesFromThePrivacyPanelToAPaidRewardThroughTheDesktopRuntime) {
  Result r = RunQuickGame("--script " + Scenario("quickgame_flow.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.stderrOnly.find("公司名称：远帆数字娱乐有限公司公司邮箱：1478520369"),
            std::string::npos);
  auto calls = RuntimeCalls(r.stdoutOnly);
  using V = std::vector<std::string>;
  const V& startUp = calls.at("start-up");
  ASSERT_GE(startUp.size(), 4u);
  EXPECT_EQ(V(startUp.begin(), startUp.begin() + 4),
            (V{"init", "RTCreateBannerAd", "createNativeAd", "RTCreateRewardAd"}));
  const V& flow = calls.at("flow");
  EXPECT_NE(std::find(flow.begin(), flow.end(), "gameLogin"), flow.end());
  for (const char* m : {"RTOnRewardLoad", "RTOnNativeShow", "RTOnNativeDownload", "nativeAd.load",
                        "RTOnRewardDisplay"})
    EXPECT_NE(std::find(flow.begin(), flow.end(), m), flow.end()) << m;
  EXPECT_EQ(Count(r.stderrOnly, "神灯 +10"), 1u) << "paid once";
}

TEST(QuickGame, PaysNothingForAVideoClosedEarlyAndLogsWhatThePlatformRefused) {
  std::string dir = apptest::FreshDir("lanerunner-quickgame");
  // Consent given on an earlier start.
  ASSERT_EQ(apptest::RunIn(LANERUNNER_BINARY, dir, "prefs set Key_ConfirmPrivacy 1").status, 0);
  Result r = apptest::RunIn(QUICKGAME_BINARY, dir,
                            "--headless --runtime-profile " + Scenario("quickgame-refusing.json") +
                                " --script " + Scenario("quickgame_refused.txt"));
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(r.stderrOnly, "神灯 +10"), 0u);
  EXPECT_NE(r.stderrOnly.find("登录 : 展示 : 失败\n错误码 : 2001\n错误信息 : 用户取消了登录"),
            std::string::npos);
  EXPECT_NE(r.stderrOnly.find("missing.png: HTTP 404"), std::string::npos) << r.stderrOnly;
  const std::vector<std::string> flow = RuntimeCalls(r.stdoutOnly).at("flow");
  ASSERT_FALSE(flow.empty());
  EXPECT_EQ(flow.back(), "exitApplication") << "the log-out asks the platform to leave";
}

TEST(QuickGame, ABuildWithoutTheRuntimeSaysSoAndPlaysOn) {
  Result r = RunQuickGame("--runtime none --script " + Scenario("quickgame_no_runtime.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.stderrOnly.find("runtime: "), std::string::npos) << "no runtime took a call";
  for (const char* line :
       {"init not support\n", "createNativeAd not support\n", "gameLogin not support\n"})
    EXPECT_NE(r.stderrOnly.find(line), std::string::npos) << line;
  RuntimeCalls(r.stdoutOnly);
}

TEST(QuickGame, RefusesABadRuntimeProfileNamingTheFile) {
  std::string file = apptest::FreshDir("bad-runtime") + ".json";
  std::ofstream(file) << R"({"login": {"answer": "later"}})";
  Result r = RunQuickGame("--runtime-profile " + file + " --frames 1");
  std::filesystem::remove(file);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(
      r.output.find("quick-game runtime profile " + file + ": \"login.answer\" must be one of"),
      std::string::npos)
      << r.output;
}

}  // namespace
