#pragma once
// A combined block: when it starts it asks the host for the customer-service mailbox and for the
// more-games service; the mail block shows "客服邮箱：" + mailbox + the mail domain suffix (or
// hides on "-1") and the more-games button is shown unless the host answers "-1".
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class MoreGameWithEmail : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> MoreGamebtn;
  engine::Ref<engine::GameObject> EmailManager;  // the mail block
  engine::Ref<engine::Text> Email_Address;

  void Start() override;
  void SetEmail(const std::string& EmailNum);
  void SetMorGame(const std::string& MoreGameNum);
  LANERUNNER_OPERATIONS(MoreGameWithEmail, SetEmail, SetMorGame)
};
