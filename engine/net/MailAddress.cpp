#include "engine/net/MailAddress.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <cstring>

#include "engine/codec/Codec.h"

namespace engine {

namespace {

// RFC 5321, 4.5.3.1: a path holds at most 256 octets with its angle brackets; a local part 64,
// a domain 255, a domain's label 63 (RFC 1035).
constexpr size_t kMaxAddress = 254;
constexpr size_t kMaxLocalPart = 64;
constexpr size_t kMaxDomain = 255;
constexpr size_t kMaxLabel = 63;

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 5321's atext; octets of UTF-8 beyond ASCII count as text too (RFC 6531), their validity
// being checked for the whole address.
bool IsAtext(unsigned char c) {
  return IsAsciiLetterOrDigit(c) || c >= 0x80 || std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

std::string Named(unsigned char c) {
  if (c == ',') return "a ',' outside quotes, which makes it two addresses";
  if (c == ';') return "a ';' outside quotes, which ends the address";
  if (c > 0x20 && c < 0x7f)
    return fmt::format("the character '{}' outside quotes", static_cast<char>(c));
  return fmt::format("the control or space character U+{:04X}", c);
}

std::optional<std::string> LocalPartProblem(std::string_view local) {
  if (local.empty()) return "it has nothing before its \"@\"";
  if (local.size() > kMaxLocalPart)
    return fmt::format("its local part is {} octets long, over the {} a mailbox may have",
                       local.size(), kMaxLocalPart);
  if (local.front() == '"') {
    // Quoted-string: text and backslash pairs of printable ASCII between the quotes.
    for (size_t i = 1; i + 1 < local.size(); ++i) {
      auto c = static_cast<unsigned char>(local[i]);
      if (c == '\\') {
        auto next = static_cast<unsigned char>(local[++i]);
        if (i + 1 >= local.size() || next < 0x20 || next > 0x7e)
          return "its quoted local part has a backslash before no printable character";
      } else if (c == '"') {
        return "its quoted local part has a quote inside that ends it early";
      } else if (c < 0x20 || c == 0x7f) {
        return "its quoted local part holds " + Named(c);
      }
    }
    if (local.size() < 2 || local.back() != '"') return "its quoted local part is never closed";
    return std::nullopt;
  }
  // Dot-string: atoms of atext joined by single dots.
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
    return "its local part starts or ends with a dot, or has two in a row";
  for (char ch : local) {
    auto c = static_cast<unsigned char>(ch);
    if (c != '.' && !IsAtext(c)) return "its local part holds " + Named(c);
  }
  return std::nullopt;
}

std::optional<std::string> DomainProblem(std::string_view domain) {
  if (domain.empty()) return "it has no domain after its \"@\"";
  if (domain.size() > kMaxDomain)
    return fmt::format("its domain is {} octets long, over the {} a domain may have", domain.size(),
                       kMaxDomain);
  if (domain.front() == '[') {
    // An address literal: IPv4 as it is, IPv6 after the tag "IPv6:".
    if (domain.back() != ']') return "its address literal is never closed";
    std::string inner(domain.substr(1, domain.size() - 2));
    unsigned char bytes[16];
    if (inet_pton(AF_INET, inner.c_str(), bytes) == 1) return std::nullopt;
    if (inner.starts_with("IPv6:") && inet_pton(AF_INET6, inner.c_str() + 5, bytes) == 1)
      return std::nullopt;
    return "its address literal is no IPv4 address nor \"IPv6:\" and an IPv6 address";
  }
  size_t start = 0;
  for (;;) {
    size_t dot = domain.find('.', start);
    std::string_view label =
        domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty()) return "its domain has an empty label (a dot at an end, or two in a row)";
    if (label.size() > kMaxLabel)
      return fmt::format("its domain has a label of {} octets, over the {} a label may have",
                         label.size(), kMaxLabel);
    if (label.front() == '-' || label.back() == '-')
      return "its domain has a label that starts or ends with a hyphen";
    for (char ch : label) {
      auto c = static_cast<unsigned char>(ch);
      if (!IsAsciiLetterOrDigit(c) && c != '-' && c < 0x80)
        return "its domain holds " + Named(c) + ", which no host name has";
    }
    if (dot == std::string_view::npos) return std::nullopt;
    start = dot + 1;
  }
}

bool IsValidUtf8(std::string_view text) {
  // Decoding turns every malformed sequence into U+FFFD, so only valid text comes back as it was.
  return codec::Utf16ToUtf8(codec::Utf8ToUtf16(text)) == text;
}

// Where the local part ends: at the quote that closes a quoted one, else at the last "@" (a
// domain holds none).
size_t LocalPartEnd(std::string_view address) {
  if (!address.empty() && address.front() == '"') {
    for (size_t i = 1; i < address.size(); ++i) {
      if (address[i] == '\\') {
        ++i;
      } else if (address[i] == '"') {
        return i + 1;
      }
    }
    return address.size();
  }
  size_t at = address.rfind('@');
  return at == std::string_view::npos ? address.size() : at;
}

}  // namespace

std::optional<std::string> MailboxProblem(std::string_view address) {
  if (address.empty()) return "it is empty";
  if (address.size() > kMaxAddress)
    return fmt::format("it is {} octets long, over the {} a mail path may hold", address.size(),
                       kMaxAddress);
  if (!IsValidUtf8(address)) return "it is not valid UTF-8";
  const size_t end = LocalPartEnd(address);
  if (auto why = LocalPartProblem(address.substr(0, end))) return why;
  if (end >= address.size() || address[end] != '@')
    return "it has no \"@\" and domain after its local part";
  return DomainProblem(address.substr(end + 1));
}

bool NeedsSmtpUtf8(std::string_view address) {
  for (char c : address)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

std::string ShownAddress(std::string_view address) {
  constexpr size_t kShown = 64;
  if (address.size() <= kShown) return std::string(address);
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(address[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("{}... ({} octets)", address.substr(0, cut), address.size());
}

}  // namespace engine
