#pragma once
// JSON text read from files and peers, with faults told in words a user can act on: where (line
// and column) and what, never a library's exception text. Pure functions, any thread; nothing
// here throws.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine::codec {

// Whether a fault's words may quote the text near it: not for a peer's answer, which may carry
// what the log should not (a player's sign-in, say).
enum class FaultQuote { Near, None };

// The document, or nullopt with `error` set to "line L, column C: <the fault>".
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error,
                                        FaultQuote quote = FaultQuote::Near);

// The text as a JSON line for output: bytes that are not UTF-8 show as U+FFFD instead of
// stopping the output.
std::string DumpJsonLine(const nlohmann::json& value);

}  // namespace engine::codec
