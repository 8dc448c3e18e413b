#pragma once
// A click-counting ad trigger on a control that takes presses: every (弹出广告的点击次数 + 1)-th
// press makes the host call named by _adtype, without texts; a failure is swallowed.
#include "engine/core/GameObject.h"
#include "host/registry/ADType.h"

class ClickAD : public engine::Behaviour {
 public:
  ADClass _adtype = ADClass::ShowADOnAnyWhere;
  int 弹出广告的点击次数 = 0;  // presses before an ad
  int ClickTime = 0;           // presses counted so far

  void OnPointerDown(engine::PointerEventData&) override;
  void ShowAD();
  LANERUNNER_OPERATIONS(ClickAD, ShowAD)
};
