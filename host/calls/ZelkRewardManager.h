#pragma once
// Receives the host's reward answer ("RewardCallBack" to "Zelk_RewardManager") and runs the
// pending reward once. Kept across scene loads; a later copy removes itself.
#include <functional>

#include "engine/core/GameObject.h"

class ZelkRewardManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ZelkRewardManager> instance;
  static inline std::function<void()> rewardAction;

  void Awake() override;
  // Names the object, zeroes its transform and says so; also the editor-time default.
  void DefaultSetup();
  void RewardCallBack();
  LANERUNNER_OPERATIONS(ZelkRewardManager, RewardCallBack)
};
