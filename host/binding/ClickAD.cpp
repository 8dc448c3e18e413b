/*
 * Counts presses and sets the counter back to zero before making the configured host call.
 */
#include "host/binding/ClickAD.h"

#include <string>

#include "host/calls/ADManager.h"

void ClickAD::OnPointerDown(engine::PointerEventData&) {
  ClickTime += 1;
  if (ClickTime > 弹出广告的点击次数) {
    ClickTime = 0;
    ShowAD();
  }
}

void ClickAD::ShowAD() { ADManager::ShowAD(std::string(ADClassName(_adtype))); }
