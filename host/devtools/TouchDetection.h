#pragma once
// The developer's touch inspector, kept across scene loads: P lists the cameras on the test
// panel, L closes it, and every touch that begins casts a short ray from each camera and
// classifies the objects it hits as clicks of the button binder, listing them on the panel.
#include "engine/core/GameObject.h"

class TouchDetection : public engine::Behaviour {
 public:
  static inline engine::Ref<TouchDetection> instance;
  int n = 0;  // touches reported so far

  void Awake() override;
  void Update() override;
  void test();
  LANERUNNER_OPERATIONS(TouchDetection, test)
};
