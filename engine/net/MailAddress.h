#pragma once
// Mail addresses as SMTP carries them: one mailbox, which must fit an SMTP path (RCPT TO:<...>)
// and a header field (To:) as written, so that nothing in it can end the address early, add a
// second one or break a limit a server enforces (RFC 5321 and 5322; RFC 6531 for addresses
// outside ASCII, which only a server offering SMTPUTF8 takes).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why the address cannot go out as one mailbox, in a few words; nullopt when it can.
// Characters outside ASCII are judged as UTF-8 and allowed here: whether the server takes them
// is known only once it has listed its extensions (see NeedsSmtpUtf8).
std::optional<std::string> MailboxProblem(std::string_view address);

// True for an address that only a server offering SMTPUTF8 may be given.
bool NeedsSmtpUtf8(std::string_view address);

// The address for a log line or an error: as it is, or cut (between characters) after its
// first 64 bytes with its length in bytes added.
std::string ShownAddress(std::string_view address);

}  // namespace engine
