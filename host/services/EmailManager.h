#pragma once
// The customer-service mail label "Zelk_EmailManager": each time it is shown it asks the host
// for the mailbox and shows "客服邮箱：" + mailbox + the mail domain suffix, or hides itself when
// the host answers "-1".
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class EmailManager : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> EmailNum;
  std::string TestValue = "1234567890";  // passed to the host

  // Editor-time defaults: the name, the corner of the parent, and the label styled.
  void EditorDefaults();
  void OnEnable() override;
  void setEmail(const std::string& value);
  void SetEmail(const std::string& EmailManagerName, const std::string& SetMethod,
                const std::string& testValue);
  LANERUNNER_OPERATIONS(EmailManager, setEmail)

  // "客服邮箱：" + the mailbox + the mail domain suffix.
  static std::string Label(const std::string& mailbox);
};
