#pragma once
// Sends one mail record through the configured SMTP server (MailSettings): checks the record,
// builds the message and sends it with STARTTLS and AUTH LOGIN, logging every certificate the
// server presents. Synchronous: the calling thread (the main thread) stands still until the
// server has answered or 100 seconds have passed. A record refused before connecting returns
// false; a failed exchange throws engine::SmtpError to the caller.
#include "mail/EmailFormat.h"

class SendEmailWrapper {
 public:
  static bool SendEmail(const EmailFormat* emailFormat);
  // The log entry for one certificate the server presented.
  static std::string CertificateLogEntry(const std::string& s, const std::string& certificate,
                                         const std::string& chain,
                                         const std::string& sslPolicyErrors);
};
