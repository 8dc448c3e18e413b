/*
 * Follows a reward from the request for a video to the action that runs when the host answers. A
 * request stores its action in one process-wide slot and sends the host the name of a receiver
 * object and its method. The answer comes back as a posted message and is delivered during a frame
 * step; the receiver then runs whatever action is in the slot. Some tests take ShowVideo away from
 * the host and post the answers by hand, to decide exactly when they arrive.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "host/calls/ZelkADManager.h"
#include "host/calls/ZelkRewardManager.h"
#include "tests/host/HostFixture.h"

namespace {

class RewardFlow : public HostFixture {};

TEST_F(RewardFlow, CreatesTheReceiverOnDemandAndRunsTheLatestRewardOnce) {
  auto p = sim::HostProfile::Default();
  p.videoSeconds = 0.5;
  host->SetProfile(p);
  int first = 0, second = 0;
  ZelkADManager::ShowVideo([&] { ++first; });
  // There is a single slot, so this action replaces the first, although the host is asked for both
  // videos.
  ZelkADManager::ShowVideo([&] { ++second; });
  ASSERT_TRUE(ZelkRewardManager::instance);
  EXPECT_EQ(ZelkRewardManager::instance->gameObject()->name(), "Zelk_RewardManager");
  EXPECT_TRUE(log.Contains("激励管理器已就绪"));
  EXPECT_EQ(CallsMade(), (std::vector<std::string>{
                             "ShowVideo(\"Zelk_RewardManager\", \"RewardCallBack\", \"\")",
                             "ShowVideo(\"Zelk_RewardManager\", \"RewardCallBack\", \"\")"}));
  // These 20 frames end before the half second of video does; the 30 after them go past it.
  engine.RunFrames(20);
  EXPECT_EQ(second, 0) << "the host grants the reward only after its video";
  engine.RunFrames(30);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1) << "both answers arrive, but only the latest action runs, once";
  // The slot was emptied by the first answer, so this one must find nothing to run.
  engine.PostHostMessage({"Zelk_RewardManager", "RewardCallBack", ""});
  engine.Step();
  EXPECT_EQ(second, 1) << "an answer with nothing pending runs nothing";
}

TEST_F(RewardFlow, AFailedRequestStaysPendingUntilReplaced) {
  Without({"ShowVideo"});
  int granted = 0;
  ZelkADManager::ShowVideo([&] { ++granted; });
  EXPECT_EQ(log.Lines().back(),
            "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现");
  // Time alone neither grants the reward nor drops it.
  engine.RunFrames(120);
  EXPECT_EQ(granted, 0);
  EXPECT_TRUE(static_cast<bool>(ZelkRewardManager::rewardAction)) << "still pending";
  // An answer does not have to match a successful request: it runs the action left by the failed
  // one.
  engine.PostHostMessage({"Zelk_RewardManager", "RewardCallBack", ""});
  engine.Step();
  EXPECT_EQ(granted, 1);
}

TEST_F(RewardFlow, ARewardThatAsksForTheNextVideoKeepsItsNewRewardPending) {
  Without({"ShowVideo"});  // only the answers posted here arrive
  int first = 0, next = 0;
  // The action asks for another video while it is running. The slot has to be emptied before the
  // action is called, since emptying it afterwards would wipe out the new reward.
  ZelkADManager::ShowVideo([&] {
    ++first;
    ZelkADManager::ShowVideo([&] { ++next; });
  });
  engine.PostHostMessage({"Zelk_RewardManager", "RewardCallBack", ""});
  engine.Step();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(next, 0);
  EXPECT_TRUE(static_cast<bool>(ZelkRewardManager::rewardAction)) << "the next reward waits";
  engine.PostHostMessage({"Zelk_RewardManager", "RewardCallBack", ""});
  engine.Step();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(next, 1);
  EXPECT_FALSE(static_cast<bool>(ZelkRewardManager::rewardAction));
}

TEST_F(RewardFlow, TheReceiverSurvivesSceneLoadsAndALaterCopyRemovesItself) {
  engine::SceneManager::Register("a", 1, [] {});
  engine::SceneManager::Register("b", 2, [] {
    engine::GameObject::Create("Zelk_RewardManager")->AddComponent<ZelkRewardManager>();
  });
  // No receiver exists yet, so this request creates the one that has to outlive both scenes.
  ZelkADManager::ShowVideo([] {});
  ZelkRewardManager* receiver = ZelkRewardManager::instance.get();
  engine::SceneManager::LoadScene("a");
  engine.Step();
  engine::SceneManager::LoadScene("b");
  engine.RunFrames(2);
  // The same address shows that the copy from the second scene did not take over the instance.
  EXPECT_EQ(ZelkRewardManager::instance.get(), receiver);
  int receivers = 0;
  for (auto* o : engine.AllSceneObjects())
    if (o->GetComponent<ZelkRewardManager>()) ++receivers;
  EXPECT_EQ(receivers, 1);
}

}  // namespace
