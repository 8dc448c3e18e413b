#pragma once
// Sends one mail record through the configured SMTP server (MailSettings): checks the record,
// builds the message and sends it with STARTTLS and AUTH LOGIN, logging every certificate the
// server presents. Synchronous: the calling thread (the main thread) stands still until the
// exchange is over, never longer than MailSettings' time limit (100 seconds), the goodbye
// included; "邮件发送成功" is logged the moment the server has taken the mail. A record refused
// before connecting (an address that is no single mailbox, among others) returns false with a
// log line saying why; a failed exchange throws engine::SmtpError to the caller.
#include "mail/EmailFormat.h"

class SendEmailWrapper {
 public:
  static bool SendEmail(const EmailFormat* emailFormat);
  // The log entry for one certificate the server presented.
  static std::string CertificateLogEntry(const std::string& s, const std::string& certificate,
                                         const std::string& chain,
                                         const std::string& sslPolicyErrors);
};
