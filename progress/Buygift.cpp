#include "progress/Buygift.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "host/calls/HostMethods.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SceneRefs.h"

void Buygift::Start() { Instance = this; }

void Buygift::BagGift() {
  HostMethods::Call("BagGift");
  engine::Log::Info("购买大礼包");
  BagGiftCallBack();
  ClosePanel();
}

void Buygift::BagGiftCallBack() {
  for (const char* key : {"mLamp", "m_LvL", "b_LvL", "k_LvL"})
    ProtectedPrefs::SetInt(key, ProtectedPrefs::GetInt(key) + 5);
}

void Buygift::ClosePanel() {
  engine::Time::SetTimeScale(1);
  SetShown(GiftPanel, false);
}
