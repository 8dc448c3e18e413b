#include "content/quickgame/QuickGameActions.h"

#include "engine/core/Log.h"
#include "progress/ProtectedPrefs.h"
#include "quickgame/Zelk_RPK_ADManager.h"

namespace content {

namespace {
const char* Caption(bool loggedIn) { return loggedIn ? "已登录" : "账号登录"; }
}  // namespace

void QuickGameActions::Login() { Zelk_RPK_ADManager::RPK_Login(nullptr); }

void QuickGameActions::WatchVideo() {
  Zelk_RPK_ADManager::ShowVideo([] {
    const int lamps = ProtectedPrefs::GetInt(saved::mLamp) + kLampsPerVideo;
    ProtectedPrefs::SetInt(saved::mLamp, lamps);
    engine::Log::Info("神灯 +" + std::to_string(kLampsPerVideo) + "，共 " + std::to_string(lamps));
  });
}

void QuickGameActions::ShowNativeAd() { Zelk_RPK_ADManager::ShowADOnSetting(); }

void QuickGameActions::Update() {
  if (Zelk_RPK_ADManager::IsLogined == shownLoggedIn_) return;
  shownLoggedIn_ = Zelk_RPK_ADManager::IsLogined;
  if (loginCaption) loginCaption->SetText(Caption(shownLoggedIn_));
}

}  // namespace content
