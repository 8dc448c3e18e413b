#pragma once
// Developer tools that show a pressed control's name on the test panel. Their state is shared by
// every copy; a scene may carry the component to bind its buttons to them.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class ADTools : public engine::Behaviour {
 public:
  static inline bool _isInited = false;
  static inline std::vector<std::string> pressedBtnName;
  static inline const std::string kPrefix = "按下了：";

  static void PressButton();  // as "UnKnowObject"
  static void PressButton(const std::string& _name);
  static void PressButtonFinish();
  static void PressButtonFinish(const std::string& _name);
  LANERUNNER_OPERATIONS(ADTools, PressButton, PressButtonFinish)

 private:
  static void Init();
};
