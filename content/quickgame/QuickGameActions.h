#pragma once
// What the menu's quick-game buttons ask of the quick-game manager: a login, a native ad and
// leaving the game. The login button shows whether the player is logged in.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace content {

class QuickGameActions : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> loginCaption;

  void Login();
  void ShowNativeAd();
  // The menu's quit button: the platform's runtime ends a quick game; a build without the
  // runtime ends itself.
  void Quit();
  void Update() override;
  LANERUNNER_OPERATIONS(QuickGameActions, Login, ShowNativeAd, Quit)

 private:
  bool shownLoggedIn_ = false;
};

}  // namespace content
