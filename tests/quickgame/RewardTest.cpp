// The rewarded video: paid only when watched to the end, through the runtime's host messages.
#include "tests/quickgame/QuickGameFixture.h"

namespace {

using qgtest::QuickGameTest;
using M = Zelk_RPK_ADManager;

// Follows a rewarded video from request to payout. ShowVideo keeps the reward as a callback and
// asks the runtime for a load or a display. The load answer starts a pending display, and the
// close answer decides whether the callback runs. StartConfirmed brings the manager to the point
// where the ad exists, then empties the recorded calls and the log, so a test sees just what it
// caused. Close posts a close answer by hand, while Frames lets the simulated runtime play a video
// itself. The flags and the callback are static, so they carry over between steps of a test.
class Reward : public QuickGameTest {
 protected:
  // A started manager whose rewarded ad the runtime has confirmed.
  void StartConfirmed() {
    Start();
    // Leaves time for the creation answer: a ShowVideo sent while RewardADIsInited is false
    // creates the ad again and would add a call to the lists compared later.
    Frames(2);
    ASSERT_TRUE(M::RewardADIsInited);
    Calls();
    log.sink().Clear();
  }
  void Close(const std::string& json) {
    // The message is addressed by object name and method name, and it is delivered in a later
    // step, hence the frame that follows.
    engine.PostHostMessage({"Zelk_RPK_ADManager", "RPK_RewardAD_OnClose", json});
    Frames(1);
  }
};

TEST_F(Reward, AVideoWatchedToTheEndPaysOnceAndPreloadsTheNext) {
  StartConfirmed();
  int paid = 0;
  M::ShowVideo([&] { ++paid; });
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnRewardLoad()"}) << "nothing loaded yet";
  // The fixture's video lasts 0.5 seconds, about 30 frames, so 60 frames cover load, display and
  // close.
  Frames(60);  // loaded, shown, and played to its end
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(Mgr().TipText->text(), "奖励已发放!");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"RTOnRewardDisplay()", "RTOnRewardLoad()"}));
  // Paying clears the callback, which is why the repeated close below finds nothing to run.
  EXPECT_FALSE(M::_rewardCallback);
  Close(R"({"isEnded":true})");
  EXPECT_EQ(paid, 1) << "a second close pays nothing";
}

TEST_F(Reward, TheCloseAnswerDecidesTheReward) {
  struct Case {
    const char* name;
    std::string json;
    bool pays;
  } cases[] = {
      {"watched to the end", R"({"isEnded":true,"_callbackId":"7","_callbackType":0})", true},
      {"closed early", R"({"isEnded":false})", false},
      {"no isEnded", R"({"_callbackId":"7"})", false},
      {"not JSON", "closed", false},
      {"isEnded of another type", R"({"isEnded":"yes"})", false},
  };
  StartConfirmed();
  for (auto& c : cases) {
    // If that answer came after RewardADNeedDisPlay is set below, it would start a display and
    // spoil the expected calls.
    Frames(2);  // the preload after the case before is answered
    int paid = 0;
    // Replaces the callback a refused case left pending, which still refers to that case's own
    // counter.
    M::_rewardCallback = [&] { ++paid; };
    // Both flags are raised by hand, as if a video were on show, so that the close can be seen to
    // lower them.
    M::RewardADIsLoaded = true;
    M::RewardADNeedDisPlay = true;
    Calls();
    Close(c.json);
    EXPECT_EQ(paid, c.pays ? 1 : 0) << c.name;
    EXPECT_EQ(Mgr().TipText->text(), c.pays ? "奖励已发放!" : "观看完整视频才可获得奖励哦!")
        << c.name;
    EXPECT_EQ(bool(M::_rewardCallback), !c.pays) << c.name << ": a refused reward stays pending";
    EXPECT_FALSE(M::RewardADIsLoaded) << c.name;
    EXPECT_FALSE(M::RewardADNeedDisPlay) << c.name;
    EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnRewardLoad()"}) << c.name << ": preloads";
  }
  EXPECT_TRUE(Logged("quick-game answer RPK_RewardAD_OnClose is malformed"));
}

TEST_F(Reward, TwoRequestsBeforeTheCloseKeepOnlyTheSecondReward) {
  StartConfirmed();
  std::vector<int> paid;
  M::ShowVideo([&] { paid.push_back(1); });
  // There is a single callback slot, so this request overwrites the first reward instead of
  // queueing behind it.
  M::ShowVideo([&] { paid.push_back(2); });
  Frames(60);
  EXPECT_EQ(paid, std::vector<int>{2});
}

TEST_F(Reward, RequestsBeforeTheVideoClosesShareOneLoadAndOneDisplayAndOnlyTheLastIsPaid) {
  StartConfirmed();
  std::vector<int> paid;
  M::ShowVideo([&] { paid.push_back(1); });
  M::ShowVideo([&] { paid.push_back(2); });  // before the video has loaded
  Frames(2);                                 // loaded and on show
  M::ShowVideo([&] { paid.push_back(3); });  // while it plays
  Frames(60);
  EXPECT_EQ(paid, std::vector<int>{3});
  // Nothing has read the calls since StartConfirmed, so this list covers all three requests.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"RTOnRewardLoad()", "RTOnRewardDisplay()",
                                               "RTOnRewardLoad()"}))
      << "one load, one display, then the preload of the next";
  size_t closes = 0;
  for (const std::string& line : log.Lines()) closes += line == Entry("\n激励广告 : 展示 : 完成");
  EXPECT_EQ(closes, 1u);
  EXPECT_EQ(Mgr().TipText->text(), "奖励已发放!");
}

TEST_F(Reward, AVideoWatchedWithNoRewardAskedForClaimsNone) {
  StartConfirmed();
  M::RewardADIsLoaded = true;
  // The callback is still null from the fixture's reset: the close logs that the video was
  // watched, but no reward runs and no tip opens.
  Close(R"({"isEnded":true})");
  EXPECT_TRUE(LoggedEntry("用户观看完整视频，准备发放奖励。"));
  EXPECT_FALSE(Mgr().TipPanel->activeSelf()) << Mgr().TipText->text();
}

TEST_F(Reward, AFailedDisplayIsForgottenSoALaterLoadPlaysNothing) {
  Profile([](sim::QuickGameProfile& p) { p.rewardDisplay = {"error", 3002, "播放失败"}; });
  StartConfirmed();
  M::ShowVideo([] {});
  Frames(4);
  ASSERT_TRUE(LoggedEntry("\n激励广告 : 展示 : 失败\n错误码 : 3002\n错误信息 : 播放失败"));
  Calls();
  // The failed display must have dropped the pending show, or this load's answer would start a
  // video.
  M::LoadReward();  // as a login's preload does
  Frames(4);
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnRewardLoad()"}) << "no video nobody asked for";
}

TEST_F(Reward, ARewardThatAsksForTheNextVideoKeepsItsNewRewardPending) {
  StartConfirmed();
  int first = 0, next = 0;
  // The callback slot has to be emptied before the reward runs; clearing it afterwards would wipe
  // the reward that this nested ShowVideo stores.
  M::_rewardCallback = [&] {
    ++first;
    M::ShowVideo([&] { ++next; });
  };
  Close(R"({"isEnded":true})");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(next, 0);
  EXPECT_TRUE(M::_rewardCallback) << "the next reward waits";
  Close(R"({"isEnded":true})");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(next, 1);
}

TEST_F(Reward, ALoadAnswerWithoutAPendingShowOnlyMarksTheVideoLoaded) {
  StartConfirmed();
  M::LoadReward();
  Frames(2);
  EXPECT_TRUE(M::RewardADIsLoaded);
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnRewardLoad()"}) << "no display";
  // The next request plays the loaded video without loading another.
  M::ShowVideo([] {});
  EXPECT_TRUE(LoggedEntry("有现成的激励广告可以直接播放，播放激励广告。"));
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnRewardDisplay()"});
}

TEST_F(Reward, ADisplayErrorKeepsTheVideoCountedAsLoaded) {
  Profile([](sim::QuickGameProfile& p) { p.rewardDisplay = {"error", 3002, "播放失败"}; });
  StartConfirmed();
  bool paid = false;
  M::ShowVideo([&] { paid = true; });
  Frames(4);
  EXPECT_TRUE(LoggedEntry("\n激励广告 : 展示 : 失败\n错误码 : 3002\n错误信息 : 播放失败"));
  EXPECT_FALSE(paid);
  EXPECT_TRUE(M::RewardADIsLoaded);
  Calls();
  // A failed display does not use up the loaded video, so the request goes straight to display
  // without another load.
  M::ShowReward();
  EXPECT_EQ(Calls(), std::vector<std::string>{"RTOnRewardDisplay()"}) << "asks to display again";
}

TEST_F(Reward, CreationCountsOnlyOnceTheRuntimeConfirmedIt) {
  Profile([](sim::QuickGameProfile& p) { p.rewardCreate = {"fail", 5001, "广告位已关闭"}; });
  Start();
  Frames(2);
  EXPECT_TRUE(LoggedEntry("\n激励广告 : 创建 : 失败\n错误码 : 5001\n错误信息 : 广告位已关闭"));
  // The completion answer arrives after a failure too, so it cannot serve as proof that the ad
  // exists.
  EXPECT_TRUE(LoggedEntry("\n激励广告 : 创建 : 完成"));
  EXPECT_FALSE(M::RewardADIsInited);
  Calls();
  M::ShowVideo([] {});
  // With creation unconfirmed, the request creates the ad again before loading it.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "RTCreateRewardAd(\"testx9dtjwj8hp\", \"Zelk_RPK_ADManager\")",
                         "RTOnRewardLoad()"}));
  // A failure answer whose record is malformed still logs, with the record's defaults.
  log.sink().Clear();
  engine.PostHostMessage({"Zelk_RPK_ADManager", "RPK_RewardAD_Create_Fail", "{"});
  Frames(1);
  EXPECT_TRUE(LoggedEntry("\n激励广告 : 创建 : 失败\n错误码 : -1\n错误信息 : "));
}

TEST_F(QuickGameTest, AVideoBeforeAnyManagerOnlySaysTheManagerIsNotReady) {
  bool paid = false;
  M::ShowVideo([&] { paid = true; });
  EXPECT_TRUE(LoggedEntry("RPK脚本这边调用激励广告"));
  EXPECT_TRUE(LoggedEntry("广告管理器未初始化"));
  // The fixture has installed a runtime, so the empty list shows that the missing manager is what
  // stops the request.
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  EXPECT_FALSE(paid);
}

}  // namespace
