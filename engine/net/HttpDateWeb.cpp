#include <ctime>
#include <string>

#include "engine/net/HttpDate.h"

// The web build has no libcurl: the three forms RFC 9110 asks a reader to take are read with
// strptime, always in GMT.
namespace engine {

std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text) {
  size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return std::nullopt;
  size_t b = text.find_last_not_of(" \t\r\n");
  const std::string trimmed(text.substr(a, b - a + 1));
  // IMF-fixdate, the obsolete RFC 850 form and asctime's.
  for (const char* form :
       {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
    std::tm tm{};
    const char* end = strptime(trimmed.c_str(), form, &tm);
    if (!end || *end != '\0') continue;
    const time_t t = timegm(&tm);
    if (t == -1) return std::nullopt;
    return std::chrono::sys_seconds{std::chrono::seconds{t}};
  }
  return std::nullopt;
}

}  // namespace engine
