#pragma once
// Two button-bindable ad calls that log the method name first and let a failure through to
// whoever pressed the button.
#include "engine/core/GameObject.h"

class ADController : public engine::Behaviour {
 public:
  static inline engine::Ref<ADController> _instance;
  void Awake() override { _instance = this; }
  void ShowADOnPlay();
  void ShowADOnAnyWhere();
  LANERUNNER_OPERATIONS(ADController, ShowADOnPlay, ShowADOnAnyWhere)
};
