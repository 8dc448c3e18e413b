/*
 * Passes the menu buttons' clicks on to the manager's static calls and polls its login flag every
 * frame to keep the login caption current.
 */
#include "content/quickgame/QuickGameActions.h"

#include "engine/host/QuickGame.h"
#include "quickgame/Zelk_RPK_ADManager.h"

namespace content {

namespace {
const char* Caption(bool loggedIn) { return loggedIn ? "已登录" : "账号登录"; }
}  // namespace

void QuickGameActions::Login() { Zelk_RPK_ADManager::RPK_Login(nullptr); }

void QuickGameActions::ShowNativeAd() { Zelk_RPK_ADManager::ShowADOnSetting(); }

void QuickGameActions::Quit() {
  if (engine::QuickGame::runtime()) {
    Zelk_RPK_ADManager::print("退出游戏");
    Zelk_RPK_ADManager::ExitApplication();
  } else {
    Zelk_RPK_ADManager::VespExit();
  }
}

void QuickGameActions::Update() {
  // The remembered state starts false, matching the caption the button is built with, so text is
  // set only on a change.
  if (Zelk_RPK_ADManager::IsLogined == shownLoggedIn_) return;
  shownLoggedIn_ = Zelk_RPK_ADManager::IsLogined;
  if (loginCaption) loginCaption->SetText(Caption(shownLoggedIn_));
}

}  // namespace content
