/*
 * Looks up host methods and passes calls to the engine's bridge. The calling forms all meet in
 * CallNamed, and the Try forms turn its exception into false.
 */
#include "host/calls/HostMethods.h"

std::string HostMethod::TextCountsText() const {
  std::vector<int> counts;
  // Tries each bit of textCounts from 0 to 7, so the counts come out in ascending order.
  for (int n = 0; n < 8; ++n)
    if (Takes(static_cast<size_t>(n))) counts.push_back(n);
  if (counts == std::vector<int>{0}) return "no texts";
  std::string s;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i) s += i + 1 == counts.size() ? " or " : ", ";
    s += std::to_string(counts[i]);
  }
  return s + (counts == std::vector<int>{1} ? " text" : " texts");
}

const HostMethod* HostMethods::Find(std::string_view name) {
  for (const HostMethod& m : All())
    if (m.name == name) return &m;
  return nullptr;
}

void HostMethods::Call(Name method, const std::vector<std::string>& args) {
  CallNamed(method.text(), args);
}

bool HostMethods::TryCall(Name method, const std::vector<std::string>& args) {
  return TryCallNamed(method.text(), args);
}

void HostMethods::CallNamed(std::string_view method, const std::vector<std::string>& args) {
  engine::HostBridge::Call(method, args);
}

bool HostMethods::TryCallNamed(std::string_view method, const std::vector<std::string>& args) {
  // Only exceptions derived from std::exception become false; anything else would pass through to
  // the caller.
  try {
    CallNamed(method, args);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
