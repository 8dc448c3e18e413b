#pragma once
// The feedback form: a check box for each known problem, a free-text field for the rest, and
// a send button. The service address, app and channel come from the host when the form
// starts; on send the host gives the player's id, and the mail goes to the service mailbox
// through SendEmailWrapper. The mail account's authorization code is asked of the host on the
// first send and kept only in this form's memory: never logged, shown or saved.
//
// Host answers arrive as host messages to this object's name. The send itself blocks the
// frame (SMTP is synchronous); any failure of it is dropped and the thanks panel shows.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class SendEmail : public engine::Behaviour {
 public:
  std::string EmailTitle = "客服邮箱";
  std::string TargetEmail = "麻烦你们自己输入一下自己的测试邮箱";
  std::string EmailTextTail = "尾巴";
  std::string AppName = "应用名称";
  std::string ChannelName = "一般是华为";
  engine::Ref<engine::GameObject> QuestionPrefs;  // one row: a check box with a child text
  engine::Ref<engine::GameObject> QuestionPrefsRoot;
  std::vector<std::string> QuestionList;
  std::vector<engine::Ref<engine::Toggle>> QuestionToggleList;
  engine::Ref<engine::InputField> SubjectText;  // must exist; its text is not used
  engine::Ref<engine::InputField> ContectText;  // other problems, in the player's words
  engine::Ref<engine::Text> CustomerServiceEmail;
  std::optional<std::string> _playerID;
  engine::Ref<engine::GameObject> ThanksPanel;

  void OnEnable() override;
  void Start() override;

  void EmailFinalWork();
  void GetEmailNum();
  void EmailWork1(const std::string& str);
  void EmailWork2(const std::string& str);
  void EmailWork3(const std::string& str);
  void AppNameWork(const std::string& str);
  void AppChannelWork(const std::string& str);
  void QuestionDisplayWork();
  void OnSendEmailButton();
  void GetPlayerID();
  void SendEmailWork(const std::string& PlayerID);
  std::string SubjectTextWork(const std::string& UserID) const;
  std::string ContectTextWork() const;
  bool Send_Email(const std::string& subject, const std::string& contect,
                  const std::optional<std::string>& path);
  void getEmailCode();
  void getEmailCodeCallBack(const std::string& emailCode);

  bool hasEmailCode() const { return EmailCode.has_value(); }

  LANERUNNER_OPERATIONS(SendEmail, EmailFinalWork, GetEmailNum, EmailWork1, EmailWork2, EmailWork3,
                        AppNameWork, AppChannelWork, QuestionDisplayWork, OnSendEmailButton,
                        GetPlayerID, SendEmailWork, getEmailCode, getEmailCodeCallBack)

 private:
  // Delivers a stand-in answer to the object of this form's name, as the host would.
  void Answer(const char* method, const std::string& text);
  std::optional<std::string> EmailCode;
};
