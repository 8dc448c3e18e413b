/*
 * Holds one shared settings object, filled with the build's defaults on first use. Set overwrites
 * it in place, so a reference obtained from Current shows the new values afterwards.
 */
#include "mail/MailSettings.h"

#include "settings/ProductSettings.h"

namespace {
MailSettings& Shared() {
  static MailSettings settings = MailSettings::Defaults();
  return settings;
}
}  // namespace

MailSettings MailSettings::Defaults() {
  // Trace and timeout keep their in-class values: off and 100 seconds.
  MailSettings s;
  s.senderMailbox = product::mailSender;
  s.mailDomainSuffix = product::mailDomainSuffix;
  s.smtpHost = product::smtpHost;
  s.smtpPort = product::smtpPort;
  s.caBundle = product::smtpCaBundle;
  return s;
}

const MailSettings& MailSettings::Current() { return Shared(); }

void MailSettings::Set(MailSettings settings) { Shared() = std::move(settings); }
