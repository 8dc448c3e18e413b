#include "engine/net/SmtpClient.h"

// A web page has no sockets of its own: the browser speaks only HTTP and WebSocket, so SMTP
// cannot be spoken from the page. The mail's sender gets the failure it reports for an
// unreachable server, at once and without blocking the frame.
namespace engine {

void SendMail(const SmtpOptions& options, const MailMessage&) {
  throw SmtpError(SmtpError::Kind::Connect,
                  "cannot reach the SMTP server " + options.host +
                      ": a web page has no network sockets to send mail through");
}

}  // namespace engine
