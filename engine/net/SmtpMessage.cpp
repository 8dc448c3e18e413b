#include <algorithm>

#include "engine/codec/Codec.h"
#include "engine/net/SmtpClient.h"

// The parts of a mail that need no connection, for every build (the web's too, which cannot
// connect).
namespace engine {

using Kind = SmtpError::Kind;

std::string_view SmtpErrorKindName(SmtpError::Kind kind) {
  switch (kind) {
    case Kind::BadMessage:
      return "bad message";
    case Kind::Address:
      return "address";
    case Kind::Connect:
      return "connection";
    case Kind::Timeout:
      return "timeout";
    case Kind::Tls:
      return "TLS";
    case Kind::Login:
      return "login";
    case Kind::Recipient:
      return "recipient";
    case Kind::Server:
      return "server";
  }
  return "unknown";
}

std::string EncodeSubject(std::string_view subject) {
  bool plain = subject.size() <= 900 && subject.find("=?") == std::string_view::npos;
  for (char ch : subject) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f) plain = false;
  }
  if (plain) return std::string(subject);
  // 45 bytes make 60 base64 characters: with "=?UTF-8?B?" and "?=" a word stays within the
  // 75 characters an encoded word may have.
  constexpr size_t kChunk = 45;
  std::string out;
  size_t i = 0;
  while (i < subject.size()) {
    size_t end = std::min(subject.size(), i + kChunk);
    // Never cut a character: back up to the start of the one the cut falls into.
    while (end < subject.size() && end > i + 1 &&
           (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80)
      --end;
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + codec::Base64Encode(subject.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string out;
  for (const std::string& a : addresses) out += (out.empty() ? "" : ",\r\n ") + a;
  return out;
}

}  // namespace engine
