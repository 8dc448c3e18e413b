/*
 * Keeps one settings object for the whole process, filled from the build's values on first use.
 * Set assigns into it, so references from Current stay valid and see the new values.
 */
#include "mail/MailSettings.h"

namespace {
MailSettings& Shared() {
  static MailSettings settings = MailSettings::Defaults();
  return settings;
}
}  // namespace

MailSettings MailSettings::Defaults() {
  MailSettings s;
  s.senderMailbox = LANERUNNER_MAIL_SENDER;
  s.mailDomainSuffix = LANERUNNER_MAIL_DOMAIN;
  s.smtpHost = LANERUNNER_SMTP_HOST;
  s.smtpPort = LANERUNNER_SMTP_PORT;
  s.caBundle = LANERUNNER_SMTP_CA_BUNDLE;
  return s;
}

const MailSettings& MailSettings::Current() { return Shared(); }

void MailSettings::Set(MailSettings settings) { Shared() = std::move(settings); }
