// The mail record's sender against a real SMTP server.
#include "mail/SendEmailWrapper.h"

#include <gtest/gtest.h>

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "engine/net/SmtpClient.h"
#include "mail/MailSettings.h"
#include "tests/engine/net/SmtpPeer.h"

namespace {

using smtptest::SmtpPeer;

// Calls the sender directly, without the app or the form. The sender takes its server, port and
// trusted certificates from the process-wide settings, so a test calls Use before sending, and the
// destructor puts the defaults back for whatever runs next.
class Wrapper : public ::testing::Test {
 protected:
  ~Wrapper() override { MailSettings::Set(MailSettings::Defaults()); }
  void Use(const SmtpPeer& peer, bool trustIt = true, bool trace = false) {
    // Starts from the defaults and not from the current settings, so nothing carries over from an
    // earlier call.
    MailSettings s = MailSettings::Defaults();
    s.smtpHost = "localhost";
    s.smtpPort = peer.port();
    s.caBundle = trustIt ? peer.ca() : "";
    s.trace = trace;
    MailSettings::Set(s);
  }
  static EmailFormat Record(const SmtpPeer& peer) {
    EmailFormat f;
    f.From = "feedback";
    // The server's own password, so a record used as it is can log in; a test that wants a refused
    // login changes this field.
    f.AuthorizationCode = peer.password();
    f.SmtpClient = "localhost";
    f.Port = "2525";  // carried by the record; the port is the setting's
    f.Subject = "关于桌面平台应用《三道跑酷》的问题提交";
    f.Body = "==============================\n其他问题：\n无。";
    f.To = {"service@example.com", "second@example.org"};
    return f;
  }
  std::string All() const {
    std::string all;
    for (const std::string& l : log.Lines()) all += l + "\n";
    return all;
  }
  engine::ScopedLogCapture log;
};

// A null record and one with an empty recipient list are both answered with false and a single
// error line, not with an exception. The connection count is checked after both cases.
TEST_F(Wrapper, ARecordMissingOrWithoutRecipientsIsRefusedBeforeAnyConnection) {
  SmtpPeer peer;
  Use(peer);
  EmailFormat empty = Record(peer);
  empty.To.clear();
  struct Case {
    const EmailFormat* record;
    const char* line;
  } cases[] = {{nullptr, "EmailFormat 不能为空 "}, {&empty, "EmailFormat 收件人不能为空 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.sink().Clear();
    EXPECT_FALSE(SendEmailWrapper::SendEmail(c.record));
    ASSERT_EQ(log.sink().Entries().size(), 1u);
    EXPECT_EQ(log.sink().Entries()[0].text, c.line);
    EXPECT_EQ(log.sink().Entries()[0].level, engine::LogLevel::Error);
  }
  EXPECT_EQ(peer.Connections(), 0u);
}

TEST_F(Wrapper, SendsOneMessageToEveryRecipientAuthenticatedAsItsSender) {
  SmtpPeer peer;
  Use(peer);
  const EmailFormat record = Record(peer);
  ASSERT_TRUE(SendEmailWrapper::SendEmail(&record));

  auto mails = peer.Mails();
  ASSERT_EQ(mails.size(), 1u);
  // Both addresses stand in the envelope of one mail, so the message is sent once and not once per
  // recipient.
  EXPECT_EQ(mails[0]["rcpt_tos"], nlohmann::json({"service@example.com", "second@example.org"}));
  EXPECT_EQ(mails[0]["mail_from"], "feedback" + MailSettings::Current().mailDomainSuffix);
  EXPECT_EQ(mails[0]["subject"], *record.Subject);
  EXPECT_EQ(smtptest::Lines(mails[0]["body"]), *record.Body);
  EXPECT_TRUE(mails[0]["tls"]);
  auto logins = peer.Of("auth");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["login"], "feedback") << "the login is the mailbox without its domain";
  EXPECT_EQ(logins[0]["mechanism"], "LOGIN");
  EXPECT_TRUE(logins[0]["ok"]);

  // Exactly two entries: the report on the certificate, then the success line. With the trace off,
  // the protocol exchange adds none.
  auto entries = log.sink().Entries();
  ASSERT_EQ(entries.size(), 2u) << All();
  const std::string& cert = entries[0].text;
  // The report is compared in pieces: its head, which includes the port chosen at run time, then
  // the chain and the result at its end. The certificate's own details in between are left open.
  const std::string head = "似乎是出错了，发送过来一大堆看不懂的东西：\n[s]: smtp://localhost:" +
                           std::to_string(peer.port()) + " \n[certificate]: [Subject] ";
  EXPECT_EQ(cert.substr(0, head.size()), head) << cert;
  EXPECT_NE(cert.find(" \n[chain]: CN=lanerunner-test \n[sslPolicyErrors]: None "),
            std::string::npos)
      << cert;
  EXPECT_TRUE(cert.ends_with(" \n[sslPolicyErrors]: None ")) << cert;
  EXPECT_EQ(entries[1].text, "邮件发送成功");
}

TEST_F(Wrapper, AnUntrustedCertificateIsLoggedAndRefusedWithAnError) {
  SmtpPeer peer;
  Use(peer, /*trustIt=*/false);
  const EmailFormat record = Record(peer);
  // A failed connection is thrown, unlike a refused record, which returns false. Reaching the line
  // after the call is therefore a failure, and the kind tells a certificate problem from a refused
  // login.
  try {
    SendEmailWrapper::SendEmail(&record);
    ADD_FAILURE() << "sent";
  } catch (const engine::SmtpError& e) {
    EXPECT_EQ(e.kind(), engine::SmtpError::Kind::Tls) << e.what();
  }
  EXPECT_TRUE(peer.Mails().empty());
  EXPECT_NE(All().find("[sslPolicyErrors]: RemoteCertificateChainErrors (self-signed certificate)"),
            std::string::npos)
      << All();
  EXPECT_EQ(All().find("邮件发送成功"), std::string::npos);
}

// Sends once with the right password and once with a wrong one, so that both the accepted and the
// refused login pass through the trace.
TEST_F(Wrapper, TheLoginsPasswordNeverReachesTheLogNotEvenTheTrace) {
  SmtpPeer peer;
  Use(peer, true, /*trace=*/true);
  EmailFormat record = Record(peer);
  ASSERT_TRUE(SendEmailWrapper::SendEmail(&record));
  record.AuthorizationCode = "not-" + peer.password();
  EXPECT_THROW(SendEmailWrapper::SendEmail(&record), engine::SmtpError);
  const std::string all = All();
  // Shows that the login was traced at all; without it, the searches below would also pass on an
  // empty trace.
  EXPECT_NE(all.find("smtp: > AUTH LOGIN"), std::string::npos) << "the trace is on:\n" << all;
  // AUTH LOGIN sends the password in Base64, so that form is searched for as well as the plain
  // one. The wrong password contains the right one, so the plain search covers both, but its
  // Base64 needs a search of its own: the four characters in front shift the three-byte groups.
  for (const std::string& secret : {peer.password(), engine::codec::Base64Encode(peer.password()),
                                    engine::codec::Base64Encode("not-" + peer.password())})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
}

}  // namespace
