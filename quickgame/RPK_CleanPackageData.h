#pragma once
// The quick-game build's log-out button. It carries the object name of the host build's
// clean-data button, whose host answer it receives and ignores.
#include "engine/core/GameObject.h"

class RPK_CleanPackageData : public engine::Behaviour {
 public:
  static constexpr const char* LogOutButton_Name = "Zelk_LogOutButton";

  // What setting the component up with a scene gives: the object's name and caption.
  void EditorDefaults();
  void OnPointerClick(engine::PointerEventData&) override;
  void CleanPackageCallBack() {}
  LANERUNNER_OPERATIONS(RPK_CleanPackageData, CleanPackageCallBack)
};
