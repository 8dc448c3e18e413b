// The mail record's sender against a real SMTP server.
#include "mail/SendEmailWrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "engine/codec/Codec.h"
#include "engine/core/Log.h"
#include "engine/net/SmtpClient.h"
#include "mail/MailSettings.h"
#include "tests/engine/net/SmtpPeer.h"

namespace {

using smtptest::SmtpPeer;

// The settings are shared by the whole process, so every test here sets them through Use, and the
// destructor puts the defaults back even after a failed assertion. The log capture is a member, so
// it records from before the test body until after it.
class Wrapper : public ::testing::Test {
 protected:
  ~Wrapper() override { MailSettings::Set(MailSettings::Defaults()); }
  // Needs a running peer, since the port and the certificate authority come from it. It starts
  // from the defaults on every call, so nothing set in an earlier pass of a loop stays. With
  // trustIt false the peer's authority is left out and its certificate fails the chain check.
  void Use(const SmtpPeer& peer, bool trustIt = true, bool trace = false, double limit = 20) {
    MailSettings s = MailSettings::Defaults();
    s.smtpHost = "localhost";
    s.smtpPort = peer.port();
    s.caBundle = trustIt ? peer.ca() : "";
    s.trace = trace;
    s.timeoutSeconds = limit;
    MailSettings::Set(s);
  }
  // From holds the bare mailbox name: the sender adds the settings' domain suffix for the envelope
  // and logs in with the name alone. The password is the peer's own, so the login succeeds unless
  // a test changes it.
  static EmailFormat Record(const SmtpPeer& peer) {
    EmailFormat f;
    f.From = "feedback";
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
    // Cleared for each case because exactly one line is expected; otherwise the second case would
    // find two.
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
  // One mail with two envelope recipients. A separate send per address would give two mails and
  // already fail the count above.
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

  // The order counts: the certificate is reported while the connection is being secured, before
  // the mail goes out, so it is entry 0 and the success line is entry 1. A further line would fail
  // the count.
  auto entries = log.sink().Entries();
  ASSERT_EQ(entries.size(), 2u) << All();
  const std::string& cert = entries[0].text;
  // The report is compared in pieces: a fixed head with the peer's port, the chain with the error
  // part, and the end. The certificate's subject between them is left open.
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
  // Written out instead of EXPECT_THROW because the kind is checked too: a refused certificate has
  // to surface as Tls, not as a timeout or a failed login.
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

TEST_F(Wrapper, TheLoginsPasswordNeverReachesTheLogNotEvenTheTrace) {
  SmtpPeer peer;
  Use(peer, true, /*trace=*/true);
  EmailFormat record = Record(peer);
  ASSERT_TRUE(SendEmailWrapper::SendEmail(&record));
  // The wrong password contains the right one, so a search for the plain text finds either. Base64
  // works in groups of three bytes and "not-" has four, which shifts the password by one byte; its
  // encoding then differs and needs its own entry in the list below.
  record.AuthorizationCode = "not-" + peer.password();
  EXPECT_THROW(SendEmailWrapper::SendEmail(&record), engine::SmtpError);
  const std::string all = All();
  // With the trace off, the search below would pass without having had anything to look through.
  EXPECT_NE(all.find("smtp: > AUTH LOGIN"), std::string::npos) << "the trace is on:\n" << all;
  for (const std::string& secret : {peer.password(), engine::codec::Base64Encode(peer.password()),
                                    engine::codec::Base64Encode("not-" + peer.password())})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
}

// The service mailbox is the host's text: one that is no single mailbox never reaches a server
// as such, and the log says which it was and why, with no trace asked for.
TEST_F(Wrapper, AMailboxThatIsNoSingleAddressIsRefusedWithALineNamingItAndWhy) {
  // There are two ways to fail. What the text alone shows to be wrong returns false without a
  // connection; a non-ASCII mailbox depends on whether the server offers SMTPUTF8, so it fails
  // later, with an exception. The long address has 2000 + 12 = 2012 bytes against the limit of
  // 254.
  struct Case {
    std::string to;
    const char* why;
    bool connects;  // whether the server must be asked first (what it offers)
  } cases[] = {
      {std::string(2000, 'x') + "@example.com", "over the 254 a mail path may hold", false},
      {"a,b@example.com", "two addresses", false},
      {"a\"b@example.com", "outside quotes", false},
      {"测试邮箱@example.com", "the server does not offer SMTPUTF8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    // A new peer for each case, so that its connections and mails count from zero.
    SmtpPeer peer;
    Use(peer);
    log.sink().Clear();
    EmailFormat record = Record(peer);
    record.To = {c.to};
    if (c.connects) {
      EXPECT_THROW(SendEmailWrapper::SendEmail(&record), engine::SmtpError);
    } else {
      EXPECT_FALSE(SendEmailWrapper::SendEmail(&record));
      EXPECT_EQ(peer.Connections(), 0u);
    }
    EXPECT_TRUE(peer.Mails().empty());
    const auto entries = log.sink().Entries();
    ASSERT_FALSE(entries.empty());
    // The last line is taken because a case that connects can log the certificate before the
    // refusal.
    const auto& line = entries.back();
    EXPECT_EQ(line.level, engine::LogLevel::Error);
    // The cut counts bytes: the four Chinese characters take 12 in UTF-8 and "@example" takes 8,
    // so 20 falls between two characters. A shorter address is compared whole.
    EXPECT_NE(line.text.find("the recipient \"" + c.to.substr(0, 20)), std::string::npos)
        << line.text;
    EXPECT_NE(line.text.find(c.why), std::string::npos) << line.text;
    EXPECT_LT(line.text.size(), 300u) << "a long address is cut in the log";
    EXPECT_FALSE(log.sink().Contains("邮件发送成功"));
  }
}

// The server stalls far longer than the limit and then goes on: a send that comes back only
// after it did was held by the server, not by its own limit.
TEST_F(Wrapper, ASendEndsWithinItsTimeLimitAndAnAcceptedMailIsReportedBeforeTheGoodbye) {
  const double limit = 2;
  // Looks at the server the moment the success is logged.
  struct Watch : engine::LogSink {
    std::function<void(std::string_view)> seen;
    void Write(engine::LogLevel, std::string_view text) override { seen(text); }
  };
  // A stall at "quit" comes after the server has taken the mail, so the send still returns true.
  // At "message" the mail is not yet accepted, and the limit ends the send with a Timeout error.
  struct Case {
    const char* stall;
    bool sent;
  } cases[] = {{"quit", true}, {"message", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    smtptest::PeerOptions p;
    p.stall = c.stall;
    p.stallFor = 30;
    SmtpPeer peer(p);
    Use(peer, true, false, limit);
    log.sink().Clear();
    // Has three states: empty when no success line was logged, false when it came before the peer
    // recorded the stall at the goodbye, true when it came after.
    std::optional<bool> goodbyeSaidBeforeSuccess;
    auto watch = std::make_shared<Watch>();
    watch->seen = [&](std::string_view text) {
      if (text == "邮件发送成功") goodbyeSaidBeforeSuccess = !peer.Of("stall").empty();
    };
    // The watch refers to this pass's peer and result, so it has to be removed before they go out
    // of scope.
    engine::Log::AddSink(watch);
    const EmailFormat record = Record(peer);
    const auto start = std::chrono::steady_clock::now();
    if (c.sent) {
      EXPECT_TRUE(SendEmailWrapper::SendEmail(&record));
    } else {
      try {
        SendEmailWrapper::SendEmail(&record);
        ADD_FAILURE() << "sent";
      } catch (const engine::SmtpError& e) {
        EXPECT_EQ(e.kind(), engine::SmtpError::Kind::Timeout) << e.what();
      }
    }
    // Read straight after the send returns, because the peer records "released" once its stall
    // ends and a delay here could let that happen.
    const bool backWhileStalled = peer.Of("released").empty();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    engine::Log::RemoveSink(watch);
    EXPECT_TRUE(backWhileStalled) << "held until the server went on, after " << took.count()
                                  << " s: " << All();
    // The client can return before the peer has noted the stage, hence the wait of up to 5 s.
    // Without this check a peer that did not stall at "quit" would pass.
    EXPECT_EQ(peer.WaitFor("stall", 1, std::chrono::seconds(5)).size(), 1u)
        << "the server never reached the stage";
    if (c.sent) {
      // An ASSERT, since the next line dereferences the optional.
      ASSERT_TRUE(goodbyeSaidBeforeSuccess) << All();
      EXPECT_FALSE(*goodbyeSaidBeforeSuccess) << "reported as sent only after the goodbye";
    } else {
      EXPECT_FALSE(goodbyeSaidBeforeSuccess) << All();
    }
  }
}

}  // namespace
