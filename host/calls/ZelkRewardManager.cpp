/*
 * Leaves the reward to a static action: the host's answer arrives by object name, which
 * DefaultSetup sets, and RewardCallBack passes the action to engine::RunPending.
 */
#include "host/calls/ZelkRewardManager.h"

#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "host/Zelk_KuoZhan.h"

void ZelkRewardManager::Awake() { engine::KeepFirstAcrossLoads(instance, this); }

void ZelkRewardManager::DefaultSetup() {
  if (gameObject()->name() != "Zelk_RewardManager") gameObject()->SetName("Zelk_RewardManager");
  Zelk_KuoZhan::Zero(transform());
  engine::Log::Info("激励管理器已就绪");
}

void ZelkRewardManager::RewardCallBack() { engine::RunPending(rewardAction); }
