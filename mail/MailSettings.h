#pragma once
// Where the game's mail goes and how: the sender mailbox of the feedback mail, its SMTP server
// and port, the CA bundle its certificate is checked against, and the mail domain suffix that
// makes a mailbox name a full address (the feedback form's recipient, the customer-service
// labels). The defaults are the build's (docs/builds.md, "Build settings"); the application
// replaces them at start from its options, for a tester's server. Read and set on the main thread.
#include <string>

struct MailSettings {
  std::string senderMailbox;     // name part of the sender's address; also the SMTP login
  std::string mailDomainSuffix;  // "@" and the mail provider's domain
  std::string smtpHost;
  int smtpPort = 25;
  std::string caBundle;         // PEM file; empty: the platform's trust store
  bool trace = false;           // the SMTP dialogue goes to the log (the login hidden)
  double timeoutSeconds = 100;  // the whole exchange with the server, the goodbye included

  // What the build chose.
  static MailSettings Defaults();
  static const MailSettings& Current();
  static void Set(MailSettings settings);
};
