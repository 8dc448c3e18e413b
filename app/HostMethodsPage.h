#pragma once
// The host method table as a host integrator reads it: `lanerunner host-methods` prints it from
// the code's own table (host/calls/HostMethods), and docs/host-integration.md holds the Markdown
// form, which a test compares with the program's.
#include <nlohmann/json.hpp>
#include <string>

namespace app {

// A Markdown table: every method, its texts, the answer the game relies on, what the game does
// without it.
std::string HostMethodsMarkdown();
// The same as one JSON object a method.
nlohmann::json HostMethodsJson();

}  // namespace app
