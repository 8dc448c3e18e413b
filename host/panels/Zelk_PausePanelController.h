#pragma once
// On the pause panel "Zelk_PausePanel": while it is shown game time stands still, and its button
// takes no press for the first 2 seconds of real time.
#include <string>

#include "engine/core/GameObject.h"

class Zelk_PausePanelController : public engine::Behaviour {
 public:
  static inline const std::string PanelName = "Zelk_PausePanel";
  float PauseTimeScale = 1;  // the time scale when the panel was shown

  void EditorDefaults() { gameObject()->SetName(PanelName); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine UnlockLater();
};
