#pragma once
// What the menu's quick-game buttons ask of the quick-game manager: a login, a video for lamps
// and a native ad. The login button shows whether the player is logged in.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace content {

class QuickGameActions : public engine::Behaviour {
 public:
  static constexpr int kLampsPerVideo = 10;  // as the menu's own lamp video pays
  engine::Ref<engine::Text> loginCaption;

  void Login();
  void WatchVideo();
  void ShowNativeAd();
  void Update() override;
  LANERUNNER_OPERATIONS(QuickGameActions, Login, WatchVideo, ShowNativeAd)

 private:
  bool shownLoggedIn_ = false;
};

}  // namespace content
