#pragma once
// Takes the presses on its control and does nothing with them; its static ShowAD makes a host
// call by name, without texts, and logs when the host lacks it.
#include <string>

#include "engine/core/GameObject.h"

class OV_ClickAD : public engine::Behaviour {
 public:
  void OnPointerDown(engine::PointerEventData&) override {}
  static void ShowAD(const std::string& ADName);
  LANERUNNER_OPERATIONS(OV_ClickAD, ShowAD)
};
