#include "app/HostMethodsPage.h"

#include "host/calls/HostMethods.h"

namespace app {

namespace {
std::string Cell(std::string_view text, const char* none) {
  if (text.empty()) return none;
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}
}  // namespace

std::string HostMethodsMarkdown() {
  std::string out =
      "| method | texts passed | answer the game relies on | without the method |\n"
      "|---|---|---|---|\n";
  for (const HostMethods::Method& m : HostMethods::All())
    out += "| `" + std::string(m.name) + "` | " + Cell(m.arguments, "none") + " | " +
           Cell(m.answer, "none") + " | " + Cell(m.whenMissing, "") + " |\n";
  return out;
}

nlohmann::json HostMethodsJson() {
  nlohmann::json out = nlohmann::json::array();
  for (const HostMethods::Method& m : HostMethods::All())
    out.push_back({{"method", m.name},
                   {"texts", m.arguments},
                   {"answer", m.answer},
                   {"withoutIt", m.whenMissing}});
  return out;
}

}  // namespace app
