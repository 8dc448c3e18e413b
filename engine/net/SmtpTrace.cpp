/*
 * Cuts libcurl's debug output into lines, marks each with its direction and passes it to the sink.
 * Feed filters and splits, Line writes ">" for the client, "<" for the server and "*" for remarks.
 * The loggingIn_ flag carries over between calls, so one trace must see the dialogue of one
 * exchange in order.
 */
#include "engine/net/SmtpTrace.h"

#include <curl/curl.h>

namespace engine {

namespace {

// Only s is folded to upper case, so the prefix must be given in capitals.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

void SmtpTrace::Feed(int type, std::string_view data) {
  if (!sink_) return;
  if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return;
  while (!data.empty()) {
    size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (!line.empty()) Line(type, line);
  }
}

void SmtpTrace::Line(int type, std::string_view line) {
  if (type == CURLINFO_HEADER_OUT) {
    if (loggingIn_) {
      // Between the AUTH command and the end of the login, client lines are hidden whole.
      sink_("> (hidden)");
    } else if (StartsWithNoCase(line, "AUTH ")) {
      loggingIn_ = true;
      // "AUTH LOGIN" may carry the user name as an initial response.
      std::string_view command = line.substr(0, line.find(' ', 5));
      sink_(std::string("> ") + std::string(command) +
            (command.size() < line.size() ? " (hidden)" : ""));
    } else {
      sink_(std::string("> ") + std::string(line));
    }
    return;
  }
  if (type == CURLINFO_HEADER_IN) {
    // The server's 334 lines are its questions; any other answer ends the login.
    if (loggingIn_ && !line.starts_with("334")) loggingIn_ = false;
    sink_(std::string("< ") + std::string(line));
    return;
  }
  sink_(std::string("* ") + std::string(line));
}

void SmtpTrace::Note(std::string_view line) {
  if (sink_) sink_(std::string("* ") + std::string(line));
}

}  // namespace engine
