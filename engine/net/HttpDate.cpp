/*
 * Trims white space, copies the rest into a null-terminated string for curl_getdate, and turns its
 * seconds since 1970 into a time point; -1 and blank text give nullopt.
 */
#include "engine/net/HttpDate.h"

#include <curl/curl.h>

#include <string>

namespace engine {

std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text) {
  size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return std::nullopt;
  size_t b = text.find_last_not_of(" \t\r\n");
  std::string trimmed(text.substr(a, b - a + 1));
  time_t t = curl_getdate(trimmed.c_str(), nullptr);
  if (t == -1) return std::nullopt;
  return std::chrono::sys_seconds{std::chrono::seconds{t}};
}

}  // namespace engine
