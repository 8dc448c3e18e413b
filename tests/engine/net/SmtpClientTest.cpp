// The SMTP client against a real server: what arrives, and how every way of failing is told.
#include "engine/net/SmtpClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/codec/Codec.h"
#include "tests/engine/net/HttpPeer.h"
#include "tests/engine/net/SmtpPeer.h"

namespace {

using engine::CertificateCheck;
using engine::MailMessage;
using engine::SmtpError;
using engine::SmtpOptions;
using smtptest::PeerOptions;
using smtptest::SmtpPeer;
using Kind = SmtpError::Kind;

// Options with which a send to this peer succeeds, so a test can spoil one field and know what
// caused the failure. The host is a name, not an address, because the certificate is checked
// against it, and the peer's own CA is passed because the platform does not trust it.
SmtpOptions To(const SmtpPeer& peer) {
  SmtpOptions o;
  o.host = "localhost";
  o.port = peer.port();
  o.user = "feedback";
  o.password = peer.password();
  o.caBundle = peer.ca();
  o.timeoutSeconds = 20;
  return o;
}

// A message that is valid as it stands: the sender and the recipient both have a domain, without
// which sending fails as BadMessage.
MailMessage Note(std::string subject = "Hello", std::string body = "Plain words.\n") {
  MailMessage m;
  m.from = "feedback@example.com";
  m.to = {"service@example.com"};
  m.subject = std::move(subject);
  m.body = std::move(body);
  return m;
}

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is handed out. Binary mode keeps the bytes as given. A file of the same name is
// overwritten.
std::string TempFile(const std::string& name, const std::string& bytes) {
  auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(SmtpClient, SendsOneAuthenticatedMessageOverTlsToEveryRecipientWithItsAttachments) {
  SmtpPeer peer;
  SmtpOptions o = To(peer);
  std::vector<CertificateCheck> checks;
  // The callback keeps a reference to checks, so checks must outlive every send made with these
  // options.
  o.onCertificate = [&](const CertificateCheck& c) { checks.push_back(c); };
  // Long enough to need several encoded words, each of which must hold whole characters.
  const std::string subject = "关于桌面平台应用《三道跑酷》的问题提交，以及一个更长的标题";
  const std::string body = "第一行\n·1.游戏卡顿\n\n其他问题：\n无。";
  // The length is given because the data holds a zero byte: built from the pointer alone, the
  // string would end after "PNG".
  const std::string bytes("PNG\0\x01\xff rest", 10);
  MailMessage m = Note(subject, body);
  m.to = {"service@example.com", "second@example.org"};
  m.attachments = {TempFile("lanerunner-attachment.bin", bytes)};

  engine::SendMail(o, m);

  auto mails = peer.Mails();
  ASSERT_EQ(mails.size(), 1u);
  const auto& mail = mails[0];
  EXPECT_TRUE(mail["tls"]);
  EXPECT_TRUE(mail["authenticated"]);
  EXPECT_EQ(mail["mail_from"], "feedback@example.com");
  // The recipients are checked twice: here as the separate envelope commands that decide delivery,
  // and below as the one header, joined with a comma, that the reader sees.
  EXPECT_EQ(mail["rcpt_tos"], nlohmann::json({"service@example.com", "second@example.org"}));
  EXPECT_EQ(mail["to"], "service@example.com, second@example.org");
  EXPECT_EQ(mail["subject"], subject);
  EXPECT_EQ(smtptest::Lines(mail["body"]), body);
  EXPECT_EQ(mail["body_charset"], "utf-8");
  ASSERT_EQ(mail["attachments"].size(), 1u);
  // The attachment is named by the last part of its path, so the sender's directories do not
  // travel with the mail.
  EXPECT_EQ(mail["attachments"][0]["filename"], "lanerunner-attachment.bin");
  EXPECT_EQ(engine::codec::Base64Decode(mail["attachments"][0]["data"].get<std::string>()), bytes);

  auto logins = peer.Of("auth");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["mechanism"], "LOGIN");
  EXPECT_EQ(logins[0]["login"], "feedback");
  EXPECT_TRUE(logins[0]["ok"]);

  // The check reports accepted certificates too, not just refused ones. Here it runs once, at
  // depth 0, the server's own certificate.
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].server, "smtp://localhost:" + std::to_string(peer.port()));
  EXPECT_EQ(checks[0].depth, 0);
  EXPECT_TRUE(checks[0].accepted);
  EXPECT_EQ(checks[0].errors, "None");
  EXPECT_NE(checks[0].certificate.find("[Subject] CN=lanerunner-test"), std::string::npos);
  EXPECT_NE(checks[0].certificate.find("[SHA-256] "), std::string::npos);
  EXPECT_NE(checks[0].chain.find("CN=lanerunner-test"), std::string::npos);
}

TEST(SmtpClient, AsciiGoesOutAsAsciiAndLineBreaksInASubjectCannotAddHeaders) {
  struct Case {
    std::string subject, body, charset;
  };
  // The second subject must arrive with its line break intact yet start no new header line. The
  // third already looks like an encoded word, so it has to be encoded itself, or a reader would
  // decode it into something else. The last shows that text beyond ASCII switches the body to
  // utf-8.
  const Case cases[] = {
      {"Plain subject", "Two\nlines.", "us-ascii"},
      {"Hi\r\nBcc: intruder@example.net", "x", "us-ascii"},
      {"=?UTF-8?B?5ZOI?= is text, not an encoded word", "ok", "us-ascii"},
      {"Ünïcödé", "naïve", "utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    // A new peer for each case, so that exactly one mail is expected every time.
    SmtpPeer peer;
    engine::SendMail(To(peer), Note(c.subject, c.body));
    auto mails = peer.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["subject"], c.subject);
    EXPECT_EQ(smtptest::Lines(mails[0]["body"]), c.body);
    EXPECT_EQ(mails[0]["body_charset"], c.charset);
    // The peer hands over the raw message in Base64. Only the part before the first blank line is
    // searched, since that is where headers end. The decoded subject alone could not show whether
    // an extra header had slipped in.
    auto raw = engine::codec::Base64Decode(mails[0]["raw"].get<std::string>()).value_or("");
    std::string head = raw.substr(0, raw.find("\r\n\r\n"));
    EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos) << head;
    EXPECT_EQ(mails[0]["rcpt_tos"], nlohmann::json({"service@example.com"}));
  }
}

TEST(SmtpClient, EveryFailureIsRaisedWithItsKind) {
  struct Case {
    const char* name;
    PeerOptions peer;
    // Applied to options and a message that would otherwise succeed, so each case differs from a
    // working send only by its peer and this change.
    std::function<void(SmtpOptions&, MailMessage&, const SmtpPeer&)> change;
    Kind kind;
    bool connects;           // the server saw a connection
    const char* certErrors;  // what the certificate check reported, when it ran
  };
  PeerOptions normal;
  PeerOptions plain;
  plain.starttls = false;
  PeerOptions silent;
  silent.silent = true;
  PeerOptions picky;
  picky.reject = {"nobody"};
  PeerOptions elsewhere;
  // The client connects to "localhost" but this certificate names another host. As the peer's CA
  // is still passed, trust holds and the name alone fails.
  elsewhere.certificate = smtptest::SelfSigned("DNS:elsewhere.test");
  auto none = [](SmtpOptions&, MailMessage&, const SmtpPeer&) {};
  Case cases[] = {
      {"nothing listens", normal,
       [](SmtpOptions& o, MailMessage&, const SmtpPeer&) { o.port = nettest::RefusedPort(); },
       Kind::Connect, false, nullptr},
      {"the server never answers", silent,
       [](SmtpOptions& o, MailMessage&, const SmtpPeer&) { o.timeoutSeconds = 1; }, Kind::Timeout,
       true, nullptr},
      {"no STARTTLS offered", plain, none, Kind::Tls, true, nullptr},
      {"a certificate the platform does not trust", normal,
       [](SmtpOptions& o, MailMessage&, const SmtpPeer&) { o.caBundle.clear(); }, Kind::Tls, true,
       "RemoteCertificateChainErrors"},
      {"a trusted certificate for another name", elsewhere, none, Kind::Tls, true,
       "RemoteCertificateNameMismatch"},
      {"a wrong password", normal,
       [](SmtpOptions& o, MailMessage&, const SmtpPeer&) { o.password = "guess"; }, Kind::Login,
       true, "None"},
      {"a refused recipient", picky,
       [](SmtpOptions&, MailMessage& m, const SmtpPeer&) {
         // The first recipient is acceptable and the second is not. One refusal fails the whole
         // send: no mail may arrive, not even for the first.
         m.to = {"service@example.com", "nobody@example.com"};
       },
       Kind::Recipient, true, "None"},
      {"a recipient that smuggles a command", normal,
       [](SmtpOptions&, MailMessage& m, const SmtpPeer&) {
         // Pasted between "RCPT TO:<" and ">", this text would become two complete commands and
         // add a second recipient. It has to be refused before any connection is made.
         m.to = {"service@example.com>\r\nRCPT TO:<other@example.com"};
       },
       Kind::BadMessage, false, nullptr},
      {"a sender without a domain", normal,
       [](SmtpOptions&, MailMessage& m, const SmtpPeer&) { m.from = "feedback"; }, Kind::BadMessage,
       false, nullptr},
      {"no recipient", normal, [](SmtpOptions&, MailMessage& m, const SmtpPeer&) { m.to.clear(); },
       Kind::BadMessage, false, nullptr},
      {"a host name carrying a user", normal,
       [](SmtpOptions& o, MailMessage&, const SmtpPeer&) { o.host = "user@localhost"; },
       Kind::BadMessage, false, nullptr},
      {"an attachment that is not there", normal,
       [](SmtpOptions&, MailMessage& m, const SmtpPeer&) {
         // Attachments are checked before connecting, so the server sees nothing. A missing CA
         // bundle, in the next case, shows up only once the connection exists.
         m.attachments = {"/nonexistent/report.txt"};
       },
       Kind::BadMessage, false, nullptr},
      {"a CA bundle that is not there", normal,
       [](SmtpOptions& o, MailMessage&, const SmtpPeer&) { o.caBundle = "/nonexistent/ca.pem"; },
       Kind::Tls, true, nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Connections and mails are counted per peer, so a shared one would carry earlier cases into
    // the checks below.
    SmtpPeer peer(c.peer);
    SmtpOptions o = To(peer);
    MailMessage m = Note();
    // Must come after To and Note, which would otherwise overwrite the change, and before the
    // send.
    c.change(o, m, peer);
    std::vector<CertificateCheck> checks;
    o.onCertificate = [&](const CertificateCheck& check) { checks.push_back(check); };
    try {
      engine::SendMail(o, m);
      // Reached only if SendMail returned without throwing. ADD_FAILURE records the failure and
      // goes on, so the checks after the block still run.
      ADD_FAILURE() << "sent";
    } catch (const SmtpError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      // Searches for the password actually used, which is "guess" in the wrong-password case, so
      // an error text that quotes the login is caught there too.
      EXPECT_EQ(std::string(e.what()).find(o.password), std::string::npos) << e.what();
    }
    EXPECT_TRUE(peer.Mails().empty());
    EXPECT_EQ(peer.Connections() > 0, c.connects);
    if (c.certErrors) {
      ASSERT_FALSE(checks.empty());
      // The last report is the one that settles the outcome. It is searched rather than compared,
      // so further errors may stand beside the expected one.
      EXPECT_NE(checks.back().errors.find(c.certErrors), std::string::npos) << checks.back().errors;
      EXPECT_EQ(checks.back().accepted, std::string(c.certErrors) == "None");
    } else {
      // No certificate entry means the send failed before the check: no connection, no TLS, or a
      // bundle that could not be read.
      EXPECT_TRUE(checks.empty());
    }
    // Without TLS nothing of the login may go out.
    if (c.kind == Kind::Tls) {
      EXPECT_TRUE(peer.Of("auth").empty());
    }
  }
}

TEST(SmtpClient, TheTraceShowsTheDialogueButNothingOfTheLogin) {
  SmtpPeer peer;
  SmtpOptions o = To(peer);
  std::vector<std::string> trace;
  // Each line is copied into a string, so the trace can be read after SendMail has returned.
  o.trace = [&](std::string_view line) { trace.emplace_back(line); };
  engine::SendMail(o, Note());
  ASSERT_EQ(peer.Mails().size(), 1u);
  std::string all;
  for (auto& l : trace) all += l + "\n";
  // AUTH LOGIN sends user and password in Base64, so the encoded forms are what could leak. The
  // plain user name is not searched for, because "feedback" rightly appears in the sender's
  // address.
  for (const std::string& secret :
       {o.password, engine::codec::Base64Encode(o.password), engine::codec::Base64Encode(o.user)})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
  EXPECT_NE(all.find("> STARTTLS"), std::string::npos) << all;
  EXPECT_NE(all.find("> AUTH LOGIN"), std::string::npos) << all;
  EXPECT_NE(all.find("> (hidden)"), std::string::npos) << all;
  // 235 is the SMTP reply for a successful login. The replies stay visible while the client's two
  // secrets are replaced.
  EXPECT_NE(all.find("< 235"), std::string::npos) << all;
  EXPECT_NE(all.find("> RCPT TO:<service@example.com>"), std::string::npos) << all;
  EXPECT_NE(all.find("* mail accepted"), std::string::npos) << all;

  // The callback still appends to this vector, so the first dialogue is removed before the failing
  // one is recorded. The same peer serves both.
  trace.clear();
  o.password = "wrong";
  EXPECT_THROW(engine::SendMail(o, Note()), SmtpError);
  all.clear();
  for (auto& l : trace) all += l + "\n";
  EXPECT_EQ(all.find(engine::codec::Base64Encode("wrong")), std::string::npos) << all;
  // The reason for the failure must still be readable in the trace, although the password that
  // caused it is not.
  EXPECT_NE(all.find("login failed"), std::string::npos) << all;
}

}  // namespace
