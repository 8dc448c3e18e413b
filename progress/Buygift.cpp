/*
 * Grants the gift pack by one of two routes that both end in AddGift and ClosePanel: a rewarded
 * video when one is set, otherwise an immediate host call. AddGift touches only saved stocks, so
 * it needs no live component.
 */
#include "progress/Buygift.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "host/calls/HostMethods.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SceneRefs.h"

void Buygift::Start() { Instance = this; }

namespace {
void AddGift() {
  for (const ProtectedKey* key : {&saved::mLamp, &saved::m_LvL, &saved::b_LvL, &saved::k_LvL})
    ProtectedPrefs::SetInt(*key, ProtectedPrefs::GetInt(*key) + 5);
}
}  // namespace

void Buygift::BagGift() {
  if (rewardedVideo) {
    engine::Log::Info("购买大礼包");
    // The gift is earned even if its panel is gone by the time the video closes.
    rewardedVideo([self = engine::Ref<Buygift>(this)] {
      AddGift();
      if (self) self->ClosePanel();
    });
    // Stops here so that the pack is not also granted at once.
    return;
  }
  HostMethods::Call("BagGift");
  engine::Log::Info("购买大礼包");
  BagGiftCallBack();
  ClosePanel();
}

void Buygift::BagGiftCallBack() { AddGift(); }

void Buygift::ClosePanel() {
  engine::Time::SetTimeScale(1);
  SetShown(GiftPanel, false);
}
