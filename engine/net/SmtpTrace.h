#pragma once
// The SMTP client's trace: turns libcurl's debug output of one exchange into lines for a
// sink, with everything the client says while logging in (the user name and the password,
// both only base64-encoded on the wire) replaced by "(hidden)". Message data and TLS records
// are left out.
//
// Fed on the sending thread from libcurl's debug callback; without a sink it does nothing.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class SmtpTrace {
 public:
  using Sink = std::function<void(std::string_view line)>;
  SmtpTrace() = default;
  explicit SmtpTrace(Sink sink) : sink_(std::move(sink)) {}

  // What libcurl's debug callback got: its curl_infotype and data.
  void Feed(int type, std::string_view data);
  // A line of the client's own (the outcome).
  void Note(std::string_view line);

 private:
  void Line(int type, std::string_view line);
  Sink sink_;
  bool loggingIn_ = false;
};

}  // namespace engine
