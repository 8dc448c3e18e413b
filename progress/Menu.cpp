/*
 * Works directly on saved values: Update reads the balance, the stocks and the no-ads mark again
 * in each frame, so a change made elsewhere, such as the gift pack, shows up without a
 * notification. The stock buttons go through AddOnReward, which passes an action to the
 * component's own video or, when none is set, to ZelkADManager; the units are added when that
 * action runs. Start applies the saved sound switch once, and Mute and uMute write it, also for
 * the run's music to read.
 */
#include "progress/Menu.h"

#include "engine/codec/Codec.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "host/calls/HostMethods.h"
#include "host/calls/ZelkADManager.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SceneRefs.h"
#include "progress/TipHiding.h"

namespace {

using engine::codec::FormatInt;

constexpr int kNoAdsPrice = 999000;

std::string Owned(int count) { return "拥有数量:" + FormatInt(count); }

void SetMute(const engine::Ref<engine::AudioSource>& source, bool mute) {
  if (engine::AudioSource* s = source.get()) s->SetMute(mute);
}

}  // namespace

void Menu::Start() {
  if (ProtectedPrefs::HasKey(saved::Mute)) {
    // The saved number means sound on, so 0 is muted and the value is inverted for SetMute. With
    // nothing saved, the scene's own setup stands.
    const bool soundOn = ProtectedPrefs::GetInt(saved::Mute) != 0;
    SetMute(bAudio, !soundOn);
    SetShown(uMuteBtn, soundOn);
    SetShown(muteBtn, !soundOn);
  }
  ShowCounts();
}

void Menu::ShowCounts() {
  SetText(Text1, Owned(ProtectedPrefs::GetInt(saved::m_LvL)));
  SetText(Text2, Owned(ProtectedPrefs::GetInt(saved::b_LvL)));
  SetText(Text3, Owned(ProtectedPrefs::GetInt(saved::k_LvL)));
  SetText(Text4, Owned(ProtectedPrefs::GetInt(saved::mLamp)));
}

void Menu::ShowLevel(const ProtectedKey& key, const engine::Ref<engine::Image>& bar, int& level) {
  engine::Image* image = bar.get();
  if (!ProtectedPrefs::HasKey(key)) {
    level = 0;
    if (image) image->SetFillAmount(0);
  } else {
    level = ProtectedPrefs::GetInt(key);
  }
  // A stock of 3 fills 0.6. A reward adds five at a time, so 4 can become 9, and the bar then
  // keeps its 0.8.
  if (image && level >= 1 && level <= 5) image->SetFillAmount(0.2f * static_cast<float>(level));
}

void Menu::Update() {
  RunTipHiding(Tips, times, enNo);
  if (engine::Input::GetKey(engine::KeyCode::Escape)) {
    for (auto* panel :
         {&mainPanel, &fbWindow, &fbNotLog, &leaderBoard, &storeWindow, &cameraSecond, &iapPanel})
      SetShown(*panel, false);
  }
  SetText(tnoAds, ProtectedPrefs::GetInt(saved::bunner) != 0 ? "满!" : FormatInt(kNoAdsPrice));
  if (ProtectedPrefs::HasKey(saved::Coins))
    SetText(coins, FormatInt(ProtectedPrefs::GetInt(saved::Coins)));
  ShowLevel(saved::m_LvL, magnetP, magLevel);
  ShowLevel(saved::b_LvL, ShouseP, botLevel);
  ShowLevel(saved::k_LvL, KoverP, koverLevel);
  ShowLevel(saved::d_LvL, dcP, dcLevel);
  ShowCounts();
}

void Menu::Play() {
  // If the ad call throws, the run scene is not loaded.
  ZelkADManager::ShowADOnAnyWhere();
  engine::SceneManager::LoadScene("main");
}

void Menu::Quit() { HostMethods::Call("adQuit"); }

void Menu::MoreGame() { HostMethods::Call("MoreGame"); }

void Menu::OpenAGiftPanel() { SetShown(GiftPanel, true); }

void Menu::Mute() {
  ProtectedPrefs::SetInt(saved::Mute, 0);
  SetMute(bAudio, true);
}

void Menu::uMute() {
  ProtectedPrefs::SetInt(saved::Mute, 1);
  SetMute(bAudio, false);
}

void Menu::Shop() { SetText(coins, FormatInt(ProtectedPrefs::GetInt(saved::Coins))); }

void Menu::noADS() {
  const int balance = ProtectedPrefs::GetInt(saved::Coins);
  // The mark check keeps a second press from charging again: 1000000 coins buy it once and leave
  // 1000.
  if (balance >= kNoAdsPrice && ProtectedPrefs::GetInt(saved::bunner) == 0) {
    ProtectedPrefs::SetInt(saved::bunner, 1);
    ProtectedPrefs::SetInt(saved::Coins, balance - kNoAdsPrice);
  }
}

void Menu::AddOnReward(const ProtectedKey& key, int units, engine::Ref<engine::Text> count) {
  // The reward may come after the menu is gone; the stock is earned all the same.
  auto reward = [&key, units, count] {
    // Read when the reward arrives, not at the press, so units gained during the video are kept.
    const int now = ProtectedPrefs::GetInt(key) + units;
    ProtectedPrefs::SetInt(key, now);
    SetText(count, Owned(now));
  };
  if (rewardedVideo)
    rewardedVideo(std::move(reward));
  else
    ZelkADManager::ShowVideo(std::move(reward));
}

void Menu::MagnetUp() { AddOnReward(saved::m_LvL, 5, Text1); }

void Menu::ShousUp() {
  engine::Log::Info(FormatInt(ProtectedPrefs::GetInt(saved::b_LvL)));
  AddOnReward(saved::b_LvL, 5, Text2);
}

void Menu::KoverUp() {
  engine::Log::Info(FormatInt(ProtectedPrefs::GetInt(saved::k_LvL)));
  AddOnReward(saved::k_LvL, 5, Text3);
}

void Menu::LampUp() { AddOnReward(saved::mLamp, 10, Text4); }
