#pragma once
// Sends one mail through an SMTP server with libcurl: STARTTLS required on the connection (a
// server that does not offer it is refused before anything else is said), AUTH LOGIN only, the
// server's certificate checked against the platform's trust store or, when one is named, a CA
// bundle alone; one time limit for the whole exchange, the goodbye (QUIT) included.
//
// Synchronous: SendMail blocks the calling thread (in the game, the main thread: the frame
// stands still) until the server has taken the mail and the exchange is over, or it failed, and
// never longer than the time limit. Any thread may call it; calls share nothing. Every failure
// is thrown as SmtpError, saying which step failed; a message that cannot be sent as given (an
// address that is no single mailbox, an unreadable attachment) is refused before any connection
// is made. The password never appears in an error or in the trace.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct MailMessage {
  std::string from;                      // full address of the sender
  std::vector<std::string> to;           // full addresses; each one is a recipient
  std::string subject;                   // UTF-8
  std::string body;                      // UTF-8 plain text
  std::vector<std::string> attachments;  // paths of files, attached in this order
};

// What the certificate check saw of one certificate the server presented.
struct CertificateCheck {
  std::string server;       // who asks: "smtp://host:port"
  int depth = 0;            // 0: the server's own certificate, 1: its issuer ...
  std::string certificate;  // subject, issuer, serial, validity and SHA-256 fingerprint
  std::string chain;        // the subjects of the chain as built so far, the server's first
  std::string errors;       // "None", or why the platform's verification refuses it
  bool accepted = false;
};

struct SmtpOptions {
  std::string host;
  int port = 25;
  std::string user;
  std::string password;
  // PEM file of the only CAs trusted; empty: the platform's trust store (OpenSSL's default CA
  // file and folder, which SSL_CERT_FILE and SSL_CERT_DIR move).
  std::string caBundle;
  double timeoutSeconds = 100;  // for the whole exchange, from connecting to the goodbye
  // Called the moment the server has accepted the mail, before the goodbye, which may take a
  // little longer (never past the time limit): what the mail's sender reports then is true.
  std::function<void()> onAccepted;
  // Called for every certificate the server presents, before the handshake goes on.
  std::function<void(const CertificateCheck&)> onCertificate;
  // When set, gets the SMTP dialogue line by line, with the login's answers hidden.
  std::function<void(std::string_view line)> trace;
};

class SmtpError : public std::runtime_error {
 public:
  enum class Kind {
    BadMessage,  // refused before connecting: a bad address, host or attachment
    Address,     // an address outside ASCII for a server without SMTPUTF8; nothing of the mail
                 // was said
    Connect,     // the server could not be reached, or the connection broke
    Timeout,     // the exchange reached its time limit
    Tls,         // no STARTTLS, a refused certificate or a failed handshake
    Login,       // the server refused the login (or offers no AUTH LOGIN)
    Recipient,   // the server refused a recipient
    Server,      // the server refused the sender or the message
  };
  SmtpError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

std::string_view SmtpErrorKindName(SmtpError::Kind kind);

// Sends the message; returns once the server has accepted it and the exchange is over, throws
// SmtpError otherwise.
void SendMail(const SmtpOptions& options, const MailMessage& message);

// ---- pieces of the message, exposed for tests ----
// The Subject header's value: printable ASCII as it is, anything else (non-ASCII, control
// characters, very long text) as RFC 2047 encoded words of UTF-8, folded between words and
// never splitting a character.
std::string EncodeSubject(std::string_view subject);
// The To header's value: the addresses joined by commas, one a line, so that no line of the
// header grows past what a mail may hold however many there are.
std::string AddressList(const std::vector<std::string>& addresses);

}  // namespace engine
