// The SMTP client against a real server: what arrives, and how every way of failing is told.
#include "engine/net/SmtpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "engine/codec/Codec.h"
#include "engine/net/MailAddress.h"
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

// Options that get a mail through to this peer: its own port, password and CA. Tests change single
// fields afterwards, so a failure comes from that change alone. The host is given by name because
// the certificate is checked against it.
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

// A message that is valid and pure ASCII as it stands; tests replace only the part they are about.
MailMessage Note(std::string subject = "Hello", std::string body = "Plain words.\n") {
  MailMessage m;
  m.from = "feedback@example.com";
  m.to = {"service@example.com"};
  m.subject = std::move(subject);
  m.body = std::move(body);
  return m;
}

// Writes the bytes unchanged (binary mode) and gives back the path. The unnamed stream is
// destroyed at the end of its statement, so the file is flushed and closed before anyone reads it.
// A file of the same name is overwritten.
std::string TempFile(const std::string& name, const std::string& bytes) {
  auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(SmtpClient, SendsOneAuthenticatedMessageOverTlsToEveryRecipientWithItsAttachments) {
  SmtpPeer peer;
  SmtpOptions o = To(peer);
  std::vector<CertificateCheck> checks;
  // The callback holds a reference to checks, so checks must outlive the send.
  o.onCertificate = [&](const CertificateCheck& c) { checks.push_back(c); };
  // Long enough to need several encoded words, each of which must hold whole characters.
  const std::string subject = "关于桌面平台应用《三道跑酷》的问题提交，以及一个更长的标题";
  const std::string body = "第一行\n·1.游戏卡顿\n\n其他问题：\n无。";
  // The length is passed because a string built from the bare literal would end at the NUL after
  // PNG. The NUL, 0x01 and 0xFF show whether the attachment travels as binary.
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
  // rcpt_tos is the envelope, one entry for each RCPT command, while the next check reads the To
  // header the reader of the mail sees. The two are built separately and must name the same
  // people.
  EXPECT_EQ(mail["rcpt_tos"], nlohmann::json({"service@example.com", "second@example.org"}));
  EXPECT_EQ(mail["to"], "service@example.com, second@example.org");
  EXPECT_EQ(mail["subject"], subject);
  EXPECT_EQ(smtptest::Lines(mail["body"]), body);
  EXPECT_EQ(mail["body_charset"], "utf-8");
  ASSERT_EQ(mail["attachments"].size(), 1u);
  // Only the last part of the path is sent, not the temporary folder it lay in.
  EXPECT_EQ(mail["attachments"][0]["filename"], "lanerunner-attachment.bin");
  // The peer reports raw bytes as Base64, since a JSON string cannot carry them as they are.
  EXPECT_EQ(engine::codec::Base64Decode(mail["attachments"][0]["data"].get<std::string>()), bytes);

  auto logins = peer.Of("auth");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["mechanism"], "LOGIN");
  EXPECT_EQ(logins[0]["login"], "feedback");
  EXPECT_TRUE(logins[0]["ok"]);

  // Depth 0 is the server's own certificate. It is self-signed and passed as the CA as well, so
  // the chain holds nothing above it and one check is reported.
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
  // The second subject must come back whole, line break included, so it has to be encoded rather
  // than cut or stripped. The third looks like an encoded word already and must be encoded again,
  // or the receiver would decode it into other text.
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
    // The parsed subject alone would not show an added header, so the undecoded head, up to the
    // first blank line, is searched for a line starting with Bcc.
    auto raw = engine::codec::Base64Decode(mails[0]["raw"].get<std::string>()).value_or("");
    std::string head = raw.substr(0, raw.find("\r\n\r\n"));
    EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos) << head;
    EXPECT_EQ(mails[0]["rcpt_tos"], nlohmann::json({"service@example.com"}));
  }
}

// Each row starts from a send that would succeed, changes one thing on the server's or the
// sender's side, and names the expected kind. It also says how far the exchange may get: whether a
// connection is opened and what the certificate check reports.
TEST(SmtpClient, EveryFailureIsRaisedWithItsKind) {
  struct Case {
    const char* name;
    PeerOptions peer;
    std::function<void(SmtpOptions&, MailMessage&, const SmtpPeer&)> change;
    Kind kind;
    bool connects;           // the server saw a connection
    // A null pointer means that the check must not have run at all; "None" means that it ran and
    // accepted the certificate.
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
  // To() hands over this peer's own CA, so the chain is trusted and only the name is wrong.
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
         // The first recipient is fine, but one refusal must hold back the whole mail: the loop
         // below expects that none arrived.
         m.to = {"service@example.com", "nobody@example.com"};
       },
       Kind::Recipient, true, "None"},
      {"a recipient that smuggles a command", normal,
       [](SmtpOptions&, MailMessage& m, const SmtpPeer&) {
         // Pasted into RCPT TO:<...> as it is, this would close the first command and start a
         // second one. It must be refused before a connection is opened.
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
         // Attachments are read before connecting, so a missing file costs no half-finished
         // dialogue. The missing CA bundle in the next row differs: it shows only after the
         // connection is made, yet before any certificate is checked.
         m.attachments = {"/nonexistent/report.txt"};
       },
       Kind::BadMessage, false, nullptr},
      {"a CA bundle that is not there", normal,
       [](SmtpOptions& o, MailMessage&, const SmtpPeer&) { o.caBundle = "/nonexistent/ca.pem"; },
       Kind::Tls, true, nullptr},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpPeer peer(c.peer);
    SmtpOptions o = To(peer);
    MailMessage m = Note();
    // Runs after the defaults are filled in, so that the case's change is the one that counts.
    c.change(o, m, peer);
    std::vector<CertificateCheck> checks;
    o.onCertificate = [&](const CertificateCheck& check) { checks.push_back(check); };
    try {
      engine::SendMail(o, m);
      ADD_FAILURE() << "sent";
    } catch (const SmtpError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      // The error text may end up in a log, so it must not contain the password in use, which in
      // the wrong password case is "guess".
      EXPECT_EQ(std::string(e.what()).find(o.password), std::string::npos) << e.what();
    }
    EXPECT_TRUE(peer.Mails().empty());
    EXPECT_EQ(peer.Connections() > 0, c.connects);
    if (c.certErrors) {
      // The last check is the one that decided; earlier ones may belong to other certificates of
      // the chain.
      ASSERT_FALSE(checks.empty());
      EXPECT_NE(checks.back().errors.find(c.certErrors), std::string::npos) << checks.back().errors;
      EXPECT_EQ(checks.back().accepted, std::string(c.certErrors) == "None");
    } else {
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
  o.trace = [&](std::string_view line) { trace.emplace_back(line); };
  engine::SendMail(o, Note());
  ASSERT_EQ(peer.Mails().size(), 1u);
  std::string all;
  for (auto& l : trace) all += l + "\n";
  // AUTH LOGIN sends the user and the password each as Base64, so both encoded forms are searched
  // for. The plain user name is left out because "feedback" is also part of the sender's address,
  // which the trace may show.
  for (const std::string& secret :
       {o.password, engine::codec::Base64Encode(o.password), engine::codec::Base64Encode(o.user)})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
  EXPECT_NE(all.find("> STARTTLS"), std::string::npos) << all;
  EXPECT_NE(all.find("> AUTH LOGIN"), std::string::npos) << all;
  // The login lines still appear, with their content replaced, so the order of the dialogue stays
  // readable. 235 is the server's reply to a login that succeeded.
  EXPECT_NE(all.find("> (hidden)"), std::string::npos) << all;
  EXPECT_NE(all.find("< 235"), std::string::npos) << all;
  EXPECT_NE(all.find("> RCPT TO:<service@example.com>"), std::string::npos) << all;
  EXPECT_NE(all.find("* mail accepted"), std::string::npos) << all;

  // The callback still refers to this vector, so it is emptied to keep only the second, failing
  // send.
  trace.clear();
  o.password = "wrong";
  EXPECT_THROW(engine::SendMail(o, Note()), SmtpError);
  all.clear();
  for (auto& l : trace) all += l + "\n";
  EXPECT_EQ(all.find(engine::codec::Base64Encode("wrong")), std::string::npos) << all;
  EXPECT_NE(all.find("login failed"), std::string::npos) << all;
}

// Every stage of the dialogue at which a server may stop answering: the exchange ends within
// its time limit all the same, the goodbye (QUIT) included, and a mail the server accepted is
// reported as sent before the goodbye is said. Each server stalls for far longer than the limit
// and then goes on: a sender that comes back only after the server did was held by the server,
// not by its own limit (without the bound the goodbye alone waits two minutes).
TEST(SmtpClient, AServerThatStallsAnywhereHoldsTheSenderNoLongerThanItsTimeLimit) {
  // The stall is fifteen times the limit, so a slow machine is not mistaken for a sender that
  // waited for the server.
  const double limit = 2;
  const double stall = 30;
  // What a thread's send saw; the stage's peer is read once every thread is done.
  struct Outcome {
    std::string stage;
    std::optional<Kind> failed;
    std::string what;
    double seconds = 0;
    bool backWhileStalled = false;  // the send returned while the server still stalled
    bool acceptedBeforeQuit = false;
    std::vector<nlohmann::json> stalls, mails;
  };
  // The points at which a peer stops, one for each thread. Running them side by side lets the
  // waits overlap instead of adding up.
  const std::vector<std::string> stages = {"greeting", "ehlo",    "starttls", "handshake",
                                           "ehlo-tls", "auth",    "mail",     "rcpt",
                                           "data",     "reading", "message",  "quit"};
  // Bigger than what the sockets' buffers hold between a sender and a server that stopped
  // reading.
  const std::string big = TempFile("lanerunner-big-attachment.bin", std::string(8 << 20, 'z'));
  // Sized before the first thread starts: each thread keeps a reference to its own element, which
  // a growing vector would invalidate. No lock is needed, as no two threads touch the same
  // element.
  std::vector<Outcome> outcomes(stages.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < stages.size(); ++i)
    threads.emplace_back([&, i] {
      Outcome& out = outcomes[i];
      out.stage = stages[i];
      PeerOptions p;
      p.stall = stages[i];
      p.stallFor = stall;
      SmtpPeer peer(p);
      SmtpOptions o = To(peer);
      o.timeoutSeconds = limit;
      // When the mail is reported as accepted, the peer must not have noted a stall yet. In the
      // quit stage a note already there would mean that the goodbye came first.
      o.onAccepted = [&] { out.acceptedBeforeQuit = peer.Of("stall").empty(); };
      MailMessage m = Note();
      if (out.stage == "reading") m.attachments = {big};
      const auto start = std::chrono::steady_clock::now();
      try {
        engine::SendMail(o, m);
      } catch (const SmtpError& e) {
        out.failed = e.kind();
        out.what = e.what();
      }
      // Asked straight after the send returns, because the peer goes on by itself once its stall
      // is over and the answer would then change.
      out.backWhileStalled = peer.Of("released").empty();
      out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // The peer notes the stall on its own side, perhaps a moment after the sender gave up, so it
      // gets up to five seconds.
      out.stalls = peer.WaitFor("stall", 1, std::chrono::seconds(5));
      out.mails = peer.Mails();
    });
  for (auto& t : threads) t.join();

  for (const Outcome& out : outcomes) {
    SCOPED_TRACE(out.stage);
    EXPECT_TRUE(out.backWhileStalled)
        << "held until the server went on, after " << out.seconds << " s: " << out.what;
    ASSERT_EQ(out.stalls.size(), 1u) << "the server never reached the stage: " << out.what;
    EXPECT_EQ(out.stalls[0]["stage"], out.stage);
    // At this stage the mail is already accepted, so a goodbye left unanswered must not turn the
    // send into a failure; a caller who saw one might send the mail twice.
    if (out.stage == "quit") {
      EXPECT_FALSE(out.failed) << out.what;
      EXPECT_TRUE(out.acceptedBeforeQuit) << "reported as sent only after the goodbye";
      EXPECT_EQ(out.mails.size(), 1u);
    } else {
      // An empty optional equals no kind, so a send that went through fails this check too.
      EXPECT_EQ(out.failed, Kind::Timeout) << out.what;
      EXPECT_TRUE(out.mails.empty());
    }
  }
  std::filesystem::remove(big);
}

// The platform's trust store as OpenSSL finds it, moved to a file and an empty folder of the
// test's own for the life of the object.
class PlatformTrust {
 public:
  // Both variables are saved before either is changed, and both are changed because OpenSSL looks
  // in the file and in the folder. The environment belongs to the whole process, so the object
  // must be made before the sends it is meant for and outlive them.
  explicit PlatformTrust(const std::string& file) {
    Save("SSL_CERT_FILE");
    Save("SSL_CERT_DIR");
    std::filesystem::create_directories(folder_);
    setenv("SSL_CERT_FILE", file.c_str(), 1);
    setenv("SSL_CERT_DIR", folder_.c_str(), 1);
  }
  // A variable that was not set before is removed again rather than left empty, which is a
  // different state.
  ~PlatformTrust() {
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    std::filesystem::remove_all(folder_);
  }

 private:
  // The value is copied because the pointer from getenv may no longer hold after a later setenv.
  void Save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  // The process id keeps test programs running at the same time out of each other's folder.
  std::string folder_ = (std::filesystem::temp_directory_path() /
                         ("lanerunner-platform-certs-" + std::to_string(::getpid())))
                            .string();
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SmtpClient, ANamedCaBundleIsTheOnlyTrustThePlatformsStoreServesOnlyWithoutOne) {
  const smtptest::Issued platformCa = smtptest::IssuedBy("platform-ca");
  const smtptest::Issued otherCa = smtptest::IssuedBy("bundle-ca");
  PlatformTrust platform(platformCa.ca);
  struct Case {
    const char* name;
    std::string bundle;
    bool sent;
  } cases[] = {
      {"no bundle: the platform's store", "", true},
      {"a bundle of another CA: the platform's store no longer counts", otherCa.ca, false},
      {"a bundle of the server's own CA", platformCa.ca, true},
  };
  // The server's certificate comes from the platform CA in every case; only the sender's bundle
  // differs.
  PeerOptions p;
  p.certificate = platformCa.server;
  SmtpPeer peer(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpOptions o = To(peer);
    // Replaces the peer's CA that To() filled in, with an empty path in the first case.
    o.caBundle = c.bundle;
    std::vector<CertificateCheck> checks;
    o.onCertificate = [&](const CertificateCheck& check) { checks.push_back(check); };
    // All cases share one peer, so its mails add up: one after the first case, still one after the
    // second, two after the third.
    const size_t before = peer.Mails().size();
    try {
      engine::SendMail(o, Note());
      EXPECT_TRUE(c.sent) << "sent to a server whose CA is not in the bundle";
    } catch (const SmtpError& e) {
      EXPECT_FALSE(c.sent) << e.what();
      EXPECT_EQ(e.kind(), Kind::Tls) << e.what();
      ASSERT_FALSE(checks.empty());
      // The refusal must come from the chain, not from the name or from some other TLS trouble.
      EXPECT_NE(checks.back().errors.find("RemoteCertificateChainErrors"), std::string::npos)
          << checks.back().errors;
    }
    EXPECT_EQ(peer.Mails().size(), before + (c.sent ? 1 : 0));
  }
}

// Every address goes out as one mailbox within the limits servers hold to, or not at all.
TEST(SmtpClient, AnAddressThatIsNoSingleMailboxIsRefusedBeforeConnectingSayingWhy) {
  // Both are the longest allowed: 64 octets before the @ and 63 in a label. The long address that
  // is accepted below is built from them: 64 + 1 + 63 + 1 + 63 + 1 + 57 + 4 = 254 octets, exactly
  // the limit. The refused ones go past a limit, such as 2000 + 12 = 2012.
  const std::string x64(64, 'x');
  const std::string label63(63, 'd');
  struct Case {
    std::string address;
    const char* why;  // in the refusal; nullptr: it goes out as it is
  } cases[] = {
      {std::string(2000, 'x') + "@example.com", "2012 octets long, over the 254"},
      {x64 + "x@example.com", "local part is 65 octets long"},
      {"a,b@example.com", "two addresses"},
      {"a\"b@example.com", "'\"' outside quotes"},
      {"a;b@example.com", "ends the address"},
      {"a b@example.com", "U+0020"},
      {"a@b@example.com", "'@' outside quotes"},
      {".a@example.com", "dot"},
      {"a..b@example.com", "dot"},
      {"service@example.com>\r\nRCPT TO:<other@example.com", "outside quotes"},
      {"\"open@example.com", "never closed"},
      {"service", "no \"@\""},
      {"@example.com", "nothing before"},
      {"service@", "no domain"},
      {"service@example..com", "empty label"},
      {"service@-example.com", "hyphen"},
      {"service@" + std::string(64, 'd') + ".com", "label of 64 octets"},
      {"service@exa_mple.com", "'_' outside quotes"},
      {"service@[1.2.3]", "address literal"},
      {"caf\xC3@example.com", "not valid UTF-8"},
      // What goes out as written.
      {x64 + "@" + label63 + "." + label63 + "." + std::string(57, 'e') + ".com", nullptr},
      {"user+tag.o'brien@example.com", nullptr},
      {"\"John \\\"J\\\" Doe, jr\"@example.com", nullptr},
      {"service@[127.0.0.1]", nullptr},
      {"service@[IPv6:::1]", nullptr},
  };
  SmtpPeer peer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    MailMessage m = Note();
    // The good recipient comes first, so a refusal shows that one bad address stops the whole
    // mail.
    m.to = {"service@example.com", c.address};
    // The peer serves all cases, so connections are compared with the count before this send, not
    // with zero.
    const size_t connections = peer.Connections();
    try {
      engine::SendMail(To(peer), m);
      EXPECT_EQ(c.why, nullptr) << "sent";
      auto mails = peer.Mails();
      ASSERT_FALSE(mails.empty());
      // The address must arrive exactly as written, quotes and brackets included.
      EXPECT_EQ(mails.back()["rcpt_tos"], nlohmann::json({"service@example.com", c.address}));
    } catch (const SmtpError& e) {
      ASSERT_NE(c.why, nullptr) << e.what();
      EXPECT_EQ(e.kind(), Kind::BadMessage) << e.what();
      const std::string what = e.what();
      // The message quotes the address in the form ShownAddress gives it, since some cases contain
      // line breaks or broken UTF-8.
      EXPECT_NE(what.find("the recipient \"" + engine::ShownAddress(c.address) + "\""),
                std::string::npos)
          << what;
      EXPECT_NE(what.find(c.why), std::string::npos) << what;
      EXPECT_EQ(peer.Connections(), connections) << "refused only after connecting";
    }
  }
  // The sender is held to the same.
  MailMessage m = Note();
  m.from = "feed,back@example.com";
  EXPECT_THROW(engine::SendMail(To(peer), m), SmtpError);
}

TEST(SmtpClient, AnAddressOutsideAsciiGoesOnlyToAServerOfferingSmtpUtf8) {
  const std::string address = "测试邮箱@example.com";
  for (bool offered : {false, true}) {
    SCOPED_TRACE(offered ? "SMTPUTF8 offered" : "no SMTPUTF8");
    PeerOptions p;
    p.smtputf8 = offered;
    SmtpPeer peer(p);
    SmtpOptions o = To(peer);
    std::vector<std::string> trace;
    o.trace = [&](std::string_view line) { trace.emplace_back(line); };
    MailMessage m = Note();
    m.to = {address};
    std::string all;
    try {
      engine::SendMail(o, m);
      EXPECT_TRUE(offered) << "sent raw to a server that never said it takes it";
      auto mails = peer.Mails();
      ASSERT_EQ(mails.size(), 1u);
      EXPECT_EQ(mails[0]["rcpt_tos"], nlohmann::json({address}));
      // Offering the extension is not enough: the sender also has to ask for it in its MAIL
      // command.
      EXPECT_EQ(mails[0]["mail_options"], nlohmann::json({"SMTPUTF8"}));
    } catch (const SmtpError& e) {
      EXPECT_FALSE(offered) << e.what();
      // Not BadMessage: the address itself is well formed, and only the server's answer to EHLO
      // tells that it cannot be used. So this refusal comes after connecting, but before MAIL
      // FROM.
      EXPECT_EQ(e.kind(), Kind::Address) << e.what();
      EXPECT_NE(std::string(e.what()).find("the recipient \"" + address + "\""), std::string::npos)
          << e.what();
      for (auto& l : trace) all += l + "\n";
      EXPECT_EQ(all.find("MAIL FROM"), std::string::npos) << "the envelope was begun:\n" << all;
      EXPECT_NE(all.find("SMTPUTF8"), std::string::npos) << "the trace says why:\n" << all;
      EXPECT_TRUE(peer.Mails().empty());
    }
  }
}

TEST(SmtpClient, ManyRecipientsFoldTheToHeaderSoNoLineOfTheMailIsTooLong) {
  SmtpPeer peer;
  MailMessage m = Note();
  m.to.clear();
  // Each address near the longest a path holds.
  const std::string domain = std::string(63, 'd') + "." + std::string(63, 'e') + ".com";
  for (int i = 0; i < 12; ++i)
    m.to.push_back(std::string(60, static_cast<char>('a' + i)) + "@" + domain);
  engine::SendMail(To(peer), m);
  auto mails = peer.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["rcpt_tos"], nlohmann::json(m.to));
  std::string to;
  // The peer reports the header unfolded, so the expected text is a single line.
  for (const std::string& a : m.to) to += (to.empty() ? "" : ", ") + a;
  EXPECT_EQ(mails[0]["to"], to);
  const std::string raw =
      engine::codec::Base64Decode(mails[0]["raw"].get<std::string>()).value_or("");
  // Walks the mail line by line; the + 2 steps over the line break. A last line without one ends
  // at the end of the text, and start then lies past it, which stops the loop.
  for (size_t start = 0, end; start < raw.size(); start = end + 2) {
    end = raw.find("\r\n", start);
    if (end == std::string::npos) end = raw.size();
    // 998 octets is the most a mail line may hold, its line break not counted.
    EXPECT_LE(end - start, 998u) << raw.substr(start, 80);
  }
}

}  // namespace
