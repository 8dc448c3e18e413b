#pragma once
// The mail record the feedback form fills and SendEmailWrapper sends. A text that was never
// set is absent (std::nullopt), as the form leaves it.
#include <optional>
#include <string>
#include <vector>

struct EmailFormat {
  std::optional<std::string> From;               // sender mailbox without the domain; the login
  std::optional<std::string> AuthorizationCode;  // the login's password
  std::optional<std::string> SmtpClient;         // host name of the SMTP server
  std::optional<std::string> Port;               // carried, not used: the port is a setting
  std::optional<std::string> Subject;
  std::optional<std::string> Body;
  std::vector<std::string> Attachments;  // paths of files to attach
  std::vector<std::string> To;           // full recipient addresses
};
