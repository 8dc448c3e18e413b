// The quick-game build as its integrators drive it: scenarios against the desktop runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "mail/MailSettings.h"
#include "tests/app/RunGame.h"

namespace {

using apptest::Count;
using apptest::Result;

std::string Scenario(const char* name) { return std::string(SCENARIO_DIR) + "/" + name; }

// Each call gets a data folder of its own through RunFresh, removed before the result comes back,
// so no consent or other saved value passes from one run to the next. RunIn adds --verbose, which
// puts the whole log in stderrOnly for the text checks below.
Result RunQuickGame(const std::string& args) {
  return apptest::RunFresh(QUICKGAME_BINARY, "--headless " + args);
}

// The runtime's calls each "host-calls LABEL" of the scenario listed, by method name; every
// command of the scenario succeeded.
std::map<std::string, std::vector<std::string>> RuntimeCalls(const std::string& out) {
  // Stricter than HostCallsByLabel, which skips what it cannot parse: a line here that is not
  // JSON, or has no "ok", throws and so fails the calling test.
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    EXPECT_TRUE(nlohmann::json::parse(l)["ok"].get<bool>()) << l;
  std::map<std::string, std::vector<std::string>> lists;
  // Only the method names are kept, in call order within a label; the map sorts the labels, so
  // their order in the scenario is lost.
  for (auto& [label, calls] : apptest::HostCallsByLabel(out))
    lists[label] = apptest::Methods(calls);
  return lists;
}

TEST(QuickGame, GoesFromThePrivacyPanelToAPaidRewardThroughTheDesktopRuntime) {
  Result r = RunQuickGame("--script " + Scenario("quickgame_flow.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.stderrOnly.find("公司名称：远帆数字娱乐有限公司公司邮箱：1478520369"),
            std::string::npos);
  // The suffix comes from the current mail settings, so the expected address follows them instead
  // of repeating a literal.
  EXPECT_NE(
      r.stdoutOnly.find("请发送邮件至1478520369" + MailSettings::Current().mailDomainSuffix + "，"),
      std::string::npos)
      << "the policy names a mailbox to write to";
  auto calls = RuntimeCalls(r.stdoutOnly);
  using V = std::vector<std::string>;
  // at() throws for a label the scenario never listed, so a missing list cannot pass for an empty
  // one.
  const V& startUp = calls.at("start-up");
  // Must stay an ASSERT: begin() + 4 below is undefined on a shorter list.
  ASSERT_GE(startUp.size(), 4u);
  EXPECT_EQ(V(startUp.begin(), startUp.begin() + 4),
            (V{"init", "RTCreateBannerAd", "createNativeAd", "RTCreateRewardAd"}));
  const V& flow = calls.at("flow");
  EXPECT_NE(std::find(flow.begin(), flow.end(), "gameLogin"), flow.end());
  // Presence alone is checked here, not order, since other calls may stand between these.
  for (const char* m : {"RTOnRewardLoad", "RTOnNativeShow", "RTOnNativeDownload", "nativeAd.load",
                        "RTOnRewardDisplay"})
    EXPECT_NE(std::find(flow.begin(), flow.end(), m), flow.end()) << m;
  EXPECT_EQ(Count(r.stderrOnly, "用户观看完整视频，准备发放奖励。"), 1u) << "paid once";
}

TEST(QuickGame, PaysNothingForAVideoClosedEarlyAndLogsWhatThePlatformRefused) {
  // Two executables share this folder, the first writing the consent that the second starts with,
  // so RunIn is used and the test removes the folder itself.
  std::string dir = apptest::FreshDir("lanerunner-quickgame");
  // Consent given on an earlier start.
  ASSERT_EQ(apptest::RunIn(LANERUNNER_BINARY, dir, "prefs set Key_ConfirmPrivacy 1").status, 0);
  Result r = apptest::RunIn(QUICKGAME_BINARY, dir,
                            "--headless --runtime-profile " + Scenario("quickgame-refusing.json") +
                                " --script " + Scenario("quickgame_refused.txt"));
  // Removed before the checks, so that a failed ASSERT leaves nothing behind; the log is already
  // in r.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(r.stderrOnly, "用户观看完整视频，准备发放奖励。"), 0u);
  EXPECT_NE(r.stderrOnly.find("登录 : 展示 : 失败\n错误码 : 2001\n错误信息 : 用户取消了登录"),
            std::string::npos);
  EXPECT_NE(r.stderrOnly.find("missing.png: HTTP 404"), std::string::npos) << r.stderrOnly;
  // Copied, not bound by reference, because the map it comes from is gone at the end of the
  // statement.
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
  // Called for its own check that every command succeeded; the lists are not needed.
  RuntimeCalls(r.stdoutOnly);
}

TEST(QuickGame, RefusesABadRuntimeProfileNamingTheFileAndTheFaultInWords) {
  struct Case {
    const char* text;
    // The text expected right after the file's name. In the second case 1e400 exceeds what a
    // double holds, and column 23 is the number's last character: it takes up columns 19 to 23.
    const char* fault;
  } cases[] = {
      {R"({"login": {"answer": "later"}})", "\"login.answer\" must be one of"},
      {"{\"answerSeconds\": 1e400}", "line 1, column 23: the number 1e400 is out of range"},
      {R"({"nativeAd": {"ads": [{"title": ["a"]}]}})", "\"nativeAd.ads[0].title\" must be a text"},
  };
  for (auto& c : cases) {
    // FreshDir only makes up a name and creates nothing, so with ".json" added it serves as a file
    // path, different for each case.
    std::string file = apptest::FreshDir("bad-runtime") + ".json";
    std::ofstream(file) << c.text;
    Result r = RunQuickGame("--runtime-profile " + file + " --frames 1");
    std::filesystem::remove(file);
    // A run ended by a signal has status -1 and would pass this line; the message check below is
    // what demands an orderly refusal.
    EXPECT_NE(r.status, 0) << c.text;
    EXPECT_NE(r.output.find("quick-game runtime profile " + file + ": " + c.fault),
              std::string::npos)
        << r.output;
    // The JSON library's own exception texts carry this mark, so its absence shows that none was
    // passed on raw.
    EXPECT_EQ(r.output.find("json.exception"), std::string::npos) << r.output;
  }
}

TEST(QuickGame, TheNativeAdPanelTakesEveryPressWhileItIsUpAndASwipeOverItIsNoClick) {
  Result r = RunQuickGame("--script " + Scenario("quickgame_ad_panel.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto calls = RuntimeCalls(r.stdoutOnly);
  // The four labels are each read below, so a list added to the scenario needs a check here too.
  ASSERT_EQ(calls.size(), 4u);
  const auto& shown = calls.at("shown");
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "RTOnNativeShow"), 1);
  EXPECT_EQ(calls.at("presses"), std::vector<std::string>{})
      << "no run, no login, no advertiser for a swipe, no second report of the ad on show";
  // The whole list is compared, so a second call beside the click would fail as well.
  EXPECT_EQ(calls.at("tap"), std::vector<std::string>{"RTOnNativeClick"}) << "a tap opens it";
  EXPECT_EQ(calls.at("new-scene"), std::vector<std::string>{"nativeAd.load"})
      << "closed by the new scene";
}

TEST(QuickGame, EveryMenuControlWorksOverTheRuntimeOrIsHidden) {
  Result r = RunQuickGame("--script " + Scenario("quickgame_menu_controls.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto calls = RuntimeCalls(r.stdoutOnly);
  ASSERT_EQ(calls.size(), 2u);
  const auto& controls = calls.at("controls");
  // Six is 4 stocks + 1 gift pack + 1 character; a control added to the scenario that shows a
  // video changes the sum.
  EXPECT_EQ(std::count(controls.begin(), controls.end(), "RTOnRewardDisplay"), 6)
      << "four stocks, the gift pack, a character";
  EXPECT_EQ(calls.at("quit"), (std::vector<std::string>{"exitApplication", "teardown"}));
  // No video, sale or exit is asked of the host application, which this build has not.
  std::istringstream log(r.stderrOnly);
  // A line fails only if it holds both a host method's name and one of the two complaints; either
  // alone is allowed.
  for (std::string line; std::getline(log, line);)
    for (const char* host : {"ShowVideo", "charSelect", "BagGift", "adQuit", "Quit"})
      EXPECT_FALSE(line.find(host) != std::string::npos &&
                   (line.find("没有实现") != std::string::npos ||
                    line.find("no host activity") != std::string::npos))
          << line;
}

TEST(QuickGame, AfterALogOutWhoseExitSucceededNoCallReachesTheRuntime) {
  Result r = RunQuickGame("--script " + Scenario("quickgame_teardown.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto calls = RuntimeCalls(r.stdoutOnly);
  ASSERT_EQ(calls.size(), 2u);
  // The label has to be there with nothing under it: at() throws if the scenario never reached
  // that listing.
  EXPECT_EQ(calls.at("after"), std::vector<std::string>{});
  EXPECT_EQ(Count(r.stderrOnly, "please call init()\n"), 3u) << "the login, the video, the ad";
}

// The memory bound is relative: RunIn reports the peak in kilobytes, and the second run may exceed
// the first by less than 160 * 1024 = 163840 KB. If the plain run peaks at 100 MB, the other must
// stay below 260 MB.
TEST(QuickGame, PicturesTooLargeCutShortOrLyingFailLikeLostOnesWithinAMemoryBound) {
  // The same game with its own pictures only, for the memory it needs anyway.
  Result plain = RunQuickGame("--script " + Scenario("quickgame_ad_panel.txt"));
  // Checked before its peak is used, since a run that stopped early would give too low a base.
  ASSERT_EQ(plain.status, 0) << plain.output;
  Result r = RunQuickGame("--runtime-profile " + Scenario("quickgame-pictures.json") +
                          " --script " + Scenario("quickgame_pictures.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The close of the last ad preloads the first again, which may come before the end.
  for (const char* url : {"bomb-1bit.png", "bomb-8bit.png", "cut.png", "lying.png"})
    EXPECT_GE(Count(r.stderrOnly, std::string(url) + "\n获取失败"), 1u) << url;
  // The largest picture taken, 4096 x 4096, is a 64 MB texture; nothing else comes near it.
  EXPECT_LT(r.peakKb, plain.peakKb + 160 * 1024)
      << "peak " << r.peakKb / 1024 << " MB against " << plain.peakKb / 1024 << " MB";
}

}  // namespace
