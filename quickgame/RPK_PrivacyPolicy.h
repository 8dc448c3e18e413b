#pragma once
// The quick-game build's privacy-policy button: opens the manager's privacy panel again, which
// then offers only its confirm button once consent is saved.
#include "engine/core/GameObject.h"

class RPK_PrivacyPolicy : public engine::Behaviour {
 public:
  static constexpr const char* LogOutButton_Name = "Zelk_PrivacyPolicyButton";
  static constexpr const char* Caption = "隐私政策";

  // What setting the component up with a scene gives: the object's name and caption.
  void EditorDefaults();
  void OnPointerClick(engine::PointerEventData&) override;
  void CleanPackageCallBack() {}
  LANERUNNER_OPERATIONS(RPK_PrivacyPolicy, CleanPackageCallBack)
};
