#pragma once
// The gift-pack panel: its buy button tells the host and grants five lamps and five units of
// each power-up stock at once.
#include "engine/core/GameObject.h"

class Buygift : public engine::Behaviour {
 public:
  static inline engine::Ref<Buygift> Instance;  // the last one started
  engine::Ref<engine::GameObject> GiftPanel;

  void Start() override;
  // A host without the method lets the failure through, and nothing is granted.
  void BagGift();
  void BagGiftCallBack();
  // Also gives the game its clock back: a run stops it while the panel is up.
  void ClosePanel();

  LANERUNNER_OPERATIONS(Buygift, BagGift, BagGiftCallBack, ClosePanel)
};
