#include "mail/SendEmailWrapper.h"

#include "engine/core/Log.h"
#include "engine/net/SmtpClient.h"
#include "mail/MailSettings.h"

std::string SendEmailWrapper::CertificateLogEntry(const std::string& s,
                                                  const std::string& certificate,
                                                  const std::string& chain,
                                                  const std::string& sslPolicyErrors) {
  return "似乎是出错了，发送过来一大堆看不懂的东西：\n[s]: " + s +
         " \n[certificate]: " + certificate + " \n[chain]: " + chain +
         " \n[sslPolicyErrors]: " + sslPolicyErrors + " ";
}

bool SendEmailWrapper::SendEmail(const EmailFormat* emailFormat) {
  if (!emailFormat) {
    engine::Log::Error("EmailFormat 不能为空 ");
    return false;
  }
  if (emailFormat->To.empty()) {
    engine::Log::Error("EmailFormat 收件人不能为空 ");
    return false;
  }
  const MailSettings& settings = MailSettings::Current();
  engine::MailMessage message;
  message.from = emailFormat->From.value_or("") + settings.mailDomainSuffix;
  message.to = emailFormat->To;
  message.subject = emailFormat->Subject.value_or("");
  message.body = emailFormat->Body.value_or("");
  message.attachments = emailFormat->Attachments;

  engine::SmtpOptions options;
  options.host = emailFormat->SmtpClient.value_or("");
  options.port = settings.smtpPort;
  options.user = emailFormat->From.value_or("");
  options.password = emailFormat->AuthorizationCode.value_or("");
  options.caBundle = settings.caBundle;
  options.timeoutSeconds = settings.timeoutSeconds;
  options.onCertificate = [](const engine::CertificateCheck& c) {
    engine::Log::Info(CertificateLogEntry(c.server, c.certificate, c.chain, c.errors));
  };
  if (settings.trace)
    options.trace = [](std::string_view line) { engine::Log::Info("smtp: " + std::string(line)); };
  // Said the moment the server has taken the mail, not after the goodbye that follows.
  options.onAccepted = [] { engine::Log::Info("邮件发送成功"); };
  try {
    engine::SendMail(options, message);
  } catch (const engine::SmtpError& e) {
    using Kind = engine::SmtpError::Kind;
    if (e.kind() != Kind::BadMessage && e.kind() != Kind::Address) throw;
    // A mailbox (or a setting) that cannot go out is a fault of the record, not of the network:
    // say which and why, whether or not the dialogue is traced.
    engine::Log::Error(std::string("mail not sent: ") + e.what());
    if (e.kind() == Kind::BadMessage) return false;  // refused before connecting
    throw;
  }
  return true;
}
