// Login, log-out and the tip through the desktop runtime.
#include "tests/quickgame/QuickGameFixture.h"

namespace {

using qgtest::QuickGameTest;
using M = Zelk_RPK_ADManager;

// The manager's own log entries and the runtime-level lines, in order, without the runtime's
// record of its calls.
std::vector<std::string> Story(const engine::ScopedLogCapture& log, size_t from = 0) {
  std::vector<std::string> out;
  std::vector<std::string> lines = log.Lines();
  // Tests for the prefix: rfind from position 0 can match only at the start of the line. Lines
  // such as "on GameLogin: success" therefore stay in.
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind("runtime: ", 0) != 0) out.push_back(lines[i]);
  return out;
}

TEST_F(QuickGameTest, ASuccessfulLoginGreetsThePlayerRunsTheContinuationAndPreloadsAVideo) {
  Start();
  // Lets what Start() set going finish, so that neither the calls nor the log read below contain
  // it.
  Frames(2);
  Calls();
  log.sink().Clear();
  int ran = 0;
  // The continuation checks the login state from inside, which pins the order: the state is set
  // first, then the continuation runs.
  M::RPK_Login([&] {
    ++ran;
    EXPECT_TRUE(M::IsLogined) << "logged in before the continuation runs";
  });
  EXPECT_EQ(Calls(), std::vector<std::string>{"gameLogin(\"1\", \"105712683\")"});
  EXPECT_FALSE(M::IsLogined) << "not before the runtime answers";
  Frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(M::IsLogined);
  EXPECT_EQ(Mgr().TipText->text(), "登陆账号成功!\n欢迎：桌面玩家");
  EXPECT_TRUE(Mgr().TipPanel->activeSelf());
  EXPECT_EQ(Story(log), (std::vector<std::string>{
                            "on GameLogin: success",
                            Entry("\n登录 : 展示 : 成功"),
                            Entry("预加载激励广告"),
                            Entry("\n激励广告 : 加载 : 触发"),
                            Entry("\n登录 : 展示 : 完成"),
                        }));
  // Reading the calls empties the record, so this holds only what came after gameLogin: the report
  // of the video preloaded on success.
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnRewardLoad()"});
}

TEST_F(QuickGameTest, AFailedLoginOnlyLogsTheRuntimesCodeAndText) {
  // The answer's kind, code and text. The last two must turn up unchanged in the log entry, and
  // the closing 完成 entry follows a failure as it does a success.
  Profile([](sim::QuickGameProfile& p) { p.login = {"fail", 2001, "用户取消了登录"}; });
  Start();
  Frames(2);
  log.sink().Clear();
  bool ran = false;
  M::RPK_Login([&] { ran = true; });
  Frames(1);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(M::IsLogined);
  EXPECT_FALSE(Mgr().TipPanel->activeSelf()) << "no tip";
  EXPECT_EQ(Story(log), (std::vector<std::string>{
                            Entry("\n登录 : 展示 : 失败\n错误码 : 2001\n错误信息 : 用户取消了登录"),
                            Entry("\n登录 : 展示 : 完成"),
                        }));
}

TEST_F(QuickGameTest, LoginWhileLoggedInRunsTheContinuationAtOnceWithoutTheRuntime) {
  Start();
  M::RPK_Login({});
  Frames(2);
  ASSERT_TRUE(M::IsLogined);
  // The first login opened the tip. Hiding it here lets the end of the test tell whether the
  // second login opened it again.
  Mgr().TipPanel->SetActive(false);
  Calls();
  log.sink().Clear();
  int ran = 0;
  M::RPK_Login([&] { ++ran; });
  // No frame has run since the call, so the continuation ran inside RPK_Login().
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  EXPECT_EQ(Story(log), std::vector<std::string>{Entry("用户已经登录账号")});
  EXPECT_FALSE(Mgr().TipPanel->activeSelf());
}

TEST_F(QuickGameTest, LogOutCountsAtOnceSoTheNextLoginAsksTheRuntimeAgain) {
  // The platform never answers the exit request.
  Profile([](sim::QuickGameProfile& p) { p.exit.kind = "none"; });
  Start();
  M::RPK_Login({});
  Frames(2);
  ASSERT_TRUE(M::IsLogined);
  Calls();
  M::RPK_LogOut();
  EXPECT_FALSE(M::IsLogined);
  EXPECT_TRUE(LoggedEntry("注销账号成功"));
  M::RPK_Login({});
  // The runtime still takes the new login because the exit was never answered. After an exit that
  // succeeded it would refuse, as the next but one test shows.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"exitApplication(\"\")", "gameLogin(\"1\", \"105712683\")"}));
  Frames(1);
  EXPECT_TRUE(M::IsLogined);
}

TEST_F(QuickGameTest, AnUnansweredLoginLeavesThePlayerLoggedOutAndNothingWaiting) {
  Profile([](sim::QuickGameProfile& p) { p.login.kind = "none"; });
  Start();
  bool ran = false;
  M::RPK_Login([&] { ran = true; });
  // Ample time, as an answered login comes back after a single frame.
  Frames(30);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(M::IsLogined);
  // The closing entry belongs to an answer, whether success or failure, so silence must not
  // produce it.
  EXPECT_FALSE(LoggedEntry("\n登录 : 展示 : 完成"));
}

TEST_F(QuickGameTest, AfterALogOutWhoseExitSucceededNoCallReachesTheRuntime) {
  Start();
  Frames(2);
  M::RPK_LogOut();
  Frames(1);  // the exit succeeds: the runtime is torn down
  ASSERT_TRUE(Logged("on ExitApplication: success"));
  Calls();
  // Cleared so that the refusals counted below come only from the four calls that follow.
  log.sink().Clear();
  M::RPK_Login({});
  M::LoadReward();
  M::ShowADOnPause();
  M::ShowVideo([] {});
  Frames(2);
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  size_t asked = 0;
  for (const std::string& line : log.Lines()) asked += line == "please call init()";
  // The login, the video's load (by itself and for the video), the native ad's show.
  EXPECT_EQ(asked, 4u);
}

TEST_F(QuickGameTest, VespExitSaysSoAndEndsTheGame) {
  Start();
  M::VespExit();
  EXPECT_TRUE(LoggedEntry("退出游戏"));
  // Only the request to quit can be seen here; the test's own process goes on.
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
