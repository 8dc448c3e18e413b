#pragma once
// The account-clearing button "Zelk_LogOutButton": a click asks the host to clear the app's data;
// a host without that method gets a two-line hint in the log naming the callback it should send.
#include <string>

#include "engine/core/GameObject.h"

class CleanPackageData : public engine::Behaviour {
 public:
  static inline const std::string LogOutButton_Name = "Zelk_LogOutButton";

  // Editor-time defaults: the name the host answers to and the caption "注销账号".
  void EditorDefaults();
  void OnPointerClick(engine::PointerEventData&) override;
  void CleanAndroidPackageData();
  // The host's answer; the game keeps nothing that would need clearing.
  void CleanPackageCallBack() {}
  LANERUNNER_OPERATIONS(CleanPackageData, CleanAndroidPackageData, CleanPackageCallBack)

  // The hint logged when the host lacks the method.
  static std::string MissingHostHint();
};
