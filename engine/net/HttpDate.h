#pragma once
// HTTP-date texts (RFC 9110: "Tue, 22 Dec 2026 23:59:00 GMT", and the older forms servers
// still send), read by libcurl's date parser.
// Pure functions, any thread; a text that is no HTTP date reads as nothing.
#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

// The UTC instant the text names; nullopt when it is no date libcurl can read. White space
// around the text is ignored.
std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text);

}  // namespace engine
