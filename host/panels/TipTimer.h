#pragma once
// A periodic tip (its object's first child): shown 60 seconds after start and every 48 seconds
// after that, with a confirm button that unlocks after a 3-second countdown; confirming reopens
// the start canvas's info panel with "继续游戏".
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class TipTimer : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> TipPanel;  // the first child
  engine::Ref<engine::Button> Confirm_btn;
  engine::Ref<engine::Text> Confirm_Text;  // the text inside the button

  void Start() override;
  void ShowTip();
  LANERUNNER_OPERATIONS(TipTimer, ShowTip)

 private:
  void Confirm();
  engine::Routine Countdown();
};
