/*
 * Turns a button press into a text on the test panel, through static methods that share one list
 * of names; the overloads without a name pass a fixed fallback.
 */
#include "host/devtools/ADTools.h"

#include <algorithm>

#include "host/panels/NativeTestManager.h"

void ADTools::Init() {
  // Both named entry points come through here first, so the list is cleared once and not on later
  // calls.
  if (_isInited) return;
  pressedBtnName.clear();
  _isInited = true;
}

void ADTools::PressButton() { PressButton("UnKnowObject"); }

void ADTools::PressButton(const std::string& _name) {
  Init();
  if (std::find(pressedBtnName.begin(), pressedBtnName.end(), _name) == pressedBtnName.end())
    NativeTestManager::ShowTestNative(kPrefix + _name);
}

void ADTools::PressButtonFinish() { PressButtonFinish("UnKnowObject"); }

void ADTools::PressButtonFinish(const std::string& _name) {
  Init();
  auto it = std::find(pressedBtnName.begin(), pressedBtnName.end(), _name);
  if (it != pressedBtnName.end()) pressedBtnName.erase(it);
}
