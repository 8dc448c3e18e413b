#pragma once
// The gift-pack panel: its buy button tells the host and grants five lamps and five units of
// each power-up stock at once; or, in a build whose rewarded video pays for it, once the video
// is watched to the end.
#include "engine/core/GameObject.h"
#include "progress/RewardedVideo.h"

class Buygift : public engine::Behaviour {
 public:
  static inline engine::Ref<Buygift> Instance;  // the last one started
  engine::Ref<engine::GameObject> GiftPanel;
  RewardedVideo rewardedVideo;  // empty: the host sells the pack (BagGift)

  void Start() override;
  // A host without the method lets the failure through, and nothing is granted. Paid by a
  // video, the panel stays up until the reward comes (a run waits meanwhile).
  void BagGift();
  void BagGiftCallBack();
  // Also gives the game its clock back: a run stops it while the panel is up.
  void ClosePanel();

  LANERUNNER_OPERATIONS(Buygift, BagGift, BagGiftCallBack, ClosePanel)
};
