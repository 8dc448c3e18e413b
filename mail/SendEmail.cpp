/*
 * Fills a feedback form from host answers and turns it into one mail. When the host call for the
 * address or the player's id throws, Answer sends test values through the same message handlers,
 * so both cases continue in the same code. A send runs from OnSendEmailButton through GetPlayerID
 * to SendEmailWork, which is entered by message, and then to Send_Email. A mail can leave only
 * after getEmailCodeCallBack has stored a code.
 */
#include "mail/SendEmail.h"

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "host/calls/HostMethods.h"
#include "mail/MailSettings.h"
#include "mail/SendEmailWrapper.h"

namespace {
const std::string kSeparator = "==============================\n";
}

void SendEmail::OnEnable() { EmailFinalWork(); }

void SendEmail::Start() {
  GetEmailNum();
  QuestionDisplayWork();
}

void SendEmail::EmailFinalWork() {
  if (engine::Text* t = CustomerServiceEmail.get())
    t->SetText(EmailTitle + TargetEmail + EmailTextTail);
}

// Looks the object up by name instead of calling the handler directly; if none is found, the
// answer is dropped.
void SendEmail::Answer(const char* method, const std::string& text) {
  if (engine::GameObject* self = engine::GameObject::Find(name())) self->SendMessage(method, text);
}

void SendEmail::GetEmailNum() {
  try {
    HostMethods::Call("GetServiceEmail", {name()});
  } catch (const std::exception&) {
    // The channel must come last: the first four handlers only store their text, and
    // AppChannelWork is the one that refreshes the address label.
    Answer("EmailWork1", "测试客服：");
    Answer("EmailWork2", "测试邮箱");
    Answer("EmailWork3", "@尾巴测试");
    Answer("AppNameWork", "不知道哪个应用");
    Answer("AppChannelWork", "你猜哪个渠道");
  }
}

void SendEmail::EmailWork1(const std::string& str) { EmailTitle = str; }
void SendEmail::EmailWork2(const std::string& str) { TargetEmail = str; }
void SendEmail::EmailWork3(const std::string& str) { EmailTextTail = str; }
void SendEmail::AppNameWork(const std::string& str) { AppName = str; }

void SendEmail::AppChannelWork(const std::string& str) {
  ChannelName = str;
  EmailFinalWork();
}

void SendEmail::QuestionDisplayWork() {
  engine::GameObject* prefab = QuestionPrefs.get();
  if (!prefab) return;
  // The template row sits inside the list it fills, so its parent becomes the parent of the new
  // rows.
  engine::Transform* root = prefab->transform()->parent();
  QuestionPrefsRoot = root ? root->gameObject() : nullptr;
  // Hides everything under the root, the template included; only the rows made below are shown.
  if (root)
    for (int i = 0; i < root->childCount(); ++i) root->GetChild(i)->gameObject()->SetActive(false);
  // Rows from an earlier run are destroyed before the list is cleared, since the list is what
  // still refers to them.
  for (const engine::Ref<engine::Toggle>& t : QuestionToggleList)
    if (engine::Toggle* toggle = t.get()) engine::Destroy(toggle->gameObject());
  QuestionToggleList.clear();
  for (const std::string& question : QuestionList) {
    engine::GameObject* row = engine::Instantiate(prefab, root);
    row->SetName("Question");
    if (auto* label = row->GetComponentInChildren<engine::Text>(true)) label->SetText(question);
    auto* toggle = row->GetComponent<engine::Toggle>();
    if (toggle) toggle->SetIsOn(false);
    // A row without a toggle still takes a slot, so index i here stays the index of its question
    // in QuestionList, which ContectTextWork relies on.
    QuestionToggleList.emplace_back(toggle);
    // Needed because the template was hidden above together with its siblings.
    row->SetActive(true);
  }
}

void SendEmail::OnSendEmailButton() {
  if (!SubjectText || !ContectText) {
    engine::Log::Info("输入组件缺失，邮件发送失败。");
    return;
  }
  GetPlayerID();
}

void SendEmail::GetPlayerID() {
  try {
    HostMethods::Call("GetPlayerID", {name(), "SendEmailWork"});
  } catch (const std::exception&) {
    Answer("SendEmailWork", "测试用户ID");
  }
}

void SendEmail::SendEmailWork(const std::string& PlayerID) {
  // Stored before the body is built, because ContectTextWork reads the id from the field and not
  // from a parameter.
  _playerID = PlayerID;
  try {
    std::string subject = SubjectTextWork(PlayerID);
    std::string body = ContectTextWork();
    Send_Email(subject, body, std::nullopt);
  } catch (...) {
    // The player is told nothing either way; the thanks panel follows.
  }
  if (engine::GameObject* thanks = ThanksPanel.get()) thanks->SetActive(true);
}

std::string SendEmail::SubjectTextWork(const std::string&) const {
  return "关于" + ChannelName + "平台应用《" + AppName + "》的问题提交";
}

std::string SendEmail::ContectTextWork() const {
  std::string body = kSeparator;
  const std::string id = _playerID.value_or("");
  body += ChannelName + "渠道用户\"" + id + "\"在" + ChannelName + "平台应用《" + AppName +
          "》中遇见了以下问题:\n";
  // Counts ticked questions only, so the numbering has no gaps: with the first and third of three
  // ticked, the mail lists them as 1 and 2.
  int n = 0;
  for (size_t i = 0; i < QuestionToggleList.size(); ++i) {
    engine::Toggle* toggle = QuestionToggleList[i].get();
    if (!toggle || !toggle->isOn()) continue;
    ++n;
    body += "·" + engine::codec::FormatInt(n) + "." +
            (i < QuestionList.size() ? QuestionList[i] : std::string()) + "\n";
  }
  body += kSeparator;
  body += "其他问题：\n";
  // A missing field and an empty one read the same, and both give "无。".
  const std::string other = ContectText ? ContectText->text() : std::string();
  body += other.empty() ? "无。" : other;
  engine::Log::Info(body);
  return body;
}

bool SendEmail::Send_Email(const std::string& subject, const std::string& contect,
                           const std::optional<std::string>& path) {
  // Without a code nothing is built or sent; the call only requests one and returns false.
  if (!EmailCode) {
    getEmailCode();
    return false;
  }
  const MailSettings& settings = MailSettings::Current();
  EmailFormat format;
  format.From = settings.senderMailbox;
  format.AuthorizationCode = EmailCode;
  format.SmtpClient = settings.smtpHost;
  format.Subject = subject;
  format.Body = contect;
  if (path) format.Attachments.push_back(*path);
  format.To.push_back(TargetEmail + settings.mailDomainSuffix);
  return SendEmailWrapper::SendEmail(&format);
}

void SendEmail::getEmailCode() {
  engine::Log::Info("获取EmailCode");
  try {
    HostMethods::Call("getEmailCode", {name(), "getEmailCodeCallBack"});
  } catch (const std::exception&) {
    // Without a code no mail can go out; the next send asks again.
  }
}

void SendEmail::getEmailCodeCallBack(const std::string& emailCode) {
  // Even an empty answer counts as a code from here on, because the check in Send_Email asks only
  // whether a value is present.
  EmailCode = emailCode;
  engine::Log::Info("获取到EmailCode：");
}
