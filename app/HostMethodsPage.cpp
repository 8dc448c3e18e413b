/*
 * Turns the host method table into two printable forms, a Markdown table and a JSON array. Both
 * walk the methods in the table's own order and ask each one which text counts from 0 to 7 it
 * takes.
 */
#include "app/HostMethodsPage.h"

#include "host/calls/HostMethods.h"

namespace app {

namespace {
// A bare bar would end the table cell early, so "a|b" is written as "a\|b". An empty text gives
// `none` instead.
std::string Cell(std::string_view text, const char* none) {
  if (text.empty()) return none;
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

// The largest count the method takes decides how many names are listed: one that takes 0 or 2
// texts lists its first two.
std::string TextsPassed(const HostMethod& m) {
  std::string names;
  size_t most = 0;
  for (size_t n = 0; n < 8; ++n)
    if (m.Takes(n)) most = n;
  for (size_t i = 0; i < most && i < m.texts.size(); ++i)
    names += (i ? ", " : "") + std::string(m.texts[i]);
  if (names.empty()) return "none";
  return names + " (" + m.TextCountsText() + ")";
}
}  // namespace

std::string HostMethodsMarkdown() {
  std::string out =
      "| method | texts passed | answer the game relies on | without the method |\n"
      "|---|---|---|---|\n";
  for (const HostMethod& m : HostMethods::All())
    out += "| `" + std::string(m.name) + "` | " + Cell(TextsPassed(m), "none") + " | " +
           Cell(m.answer, "none") + " | " + Cell(m.whenMissing, "") + " |\n";
  return out;
}

nlohmann::json HostMethodsJson() {
  nlohmann::json out = nlohmann::json::array();
  for (const HostMethod& m : HostMethods::All()) {
    nlohmann::json counts = nlohmann::json::array();
    for (size_t n = 0; n < 8; ++n)
      if (m.Takes(n)) counts.push_back(n);
    nlohmann::json texts = nlohmann::json::array();
    // Unused slots hold empty texts and are left out.
    for (std::string_view t : m.texts)
      if (!t.empty()) texts.push_back(t);
    out.push_back({{"method", m.name},
                   {"texts", texts},
                   {"textCounts", counts},
                   {"answer", m.answer},
                   {"withoutIt", m.whenMissing}});
  }
  return out;
}

}  // namespace app
