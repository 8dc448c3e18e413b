#pragma once
// A plain customer-service text: each time it is shown it asks the host for the mailbox and
// shows the answer as it is, or hides the text when the host answers "-1".
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class EmailWork : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> EmailText;

  void OnEnable() override;
  void SetEmail(const std::string& str);
  LANERUNNER_OPERATIONS(EmailWork, SetEmail)
};
