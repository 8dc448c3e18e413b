#pragma once
// The main menu: starts a run, hands quit and more games to the host, switches the menu music,
// shows the coin balance, sells the no-ads mark for coins and runs the four power-up stock
// buttons, each of which earns units through a rewarded video.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/RewardedVideo.h"
#include "progress/SavedKeys.h"

class Menu : public engine::Behaviour {
 public:
  // Panels the back key hides.
  engine::Ref<engine::GameObject> mainPanel, fbWindow, fbNotLog, leaderBoard, storeWindow,
      cameraSecond, iapPanel;
  engine::Ref<engine::AudioSource> bAudio;   // the menu music
  engine::Ref<engine::GameObject> uMuteBtn;  // face of the sound switch while the sound is on
  engine::Ref<engine::GameObject> muteBtn;   // and while it is off
  engine::Ref<engine::Text> coins;
  engine::Ref<engine::Image> magnetP, ShouseP, KoverP, dcP;  // stock bars
  int magLevel = 0, botLevel = 0, koverLevel = 0, dcLevel = 0;
  engine::Ref<engine::Text> Text1, Text2, Text3, Text4;  // magnets, shoes, covers, lamps owned
  engine::Ref<engine::Text> tnoAds;                      // price label of the no-ads mark
  engine::Ref<engine::Text> Tips;
  float times = 0;
  bool enNo = false;  // scene value: arms the tip's timer
  engine::Ref<engine::GameObject> GiftPanel;
  RewardedVideo rewardedVideo;  // the stock buttons' videos; empty: the host's reward flow

  void Start() override;
  void Update() override;

  // The three host calls let a failure (a host without the method) through to the caller.
  void Play();
  void Quit();
  void MoreGame();
  void OpenAGiftPanel();
  void Mute();
  void uMute();
  void Shop();
  void noADS();
  void MagnetUp();
  void ShousUp();
  void KoverUp();
  void LampUp();
  // A social button and a double-coin button may be bound to these; both do nothing on
  // purpose: the game has no social network behind the first, and the double-coin level is
  // never sold (nothing writes "d_LvL", its bar only shows what is saved). The shipped menu
  // places neither button.
  void FbButton() {}
  void DoubleUp() {}

  LANERUNNER_OPERATIONS(Menu, Play, Quit, MoreGame, OpenAGiftPanel, Mute, uMute, Shop, noADS,
                        MagnetUp, ShousUp, KoverUp, LampUp, FbButton, DoubleUp)

 private:
  void ShowCounts();
  // A bar by its saved stock: levels 1 to 5 fill it by fifths; others leave it as it is.
  static void ShowLevel(const ProtectedKey& key, const engine::Ref<engine::Image>& bar, int& level);
  // Hands the reward flow an action that adds units to a saved stock and shows the new count.
  void AddOnReward(const ProtectedKey& key, int units, engine::Ref<engine::Text> count);
};
