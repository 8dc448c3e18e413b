/*
 * Makes host calls whose outcome is discarded. The fixed-name methods go through Silently, whose
 * Name parameter is checked against the host method table at compile time, while the ShowAD
 * overloads take a name known only at run time and use TryCallNamed. Both routes end in the same
 * caught call, with the texts in parameter order.
 */
#include "host/calls/ADManager.h"

#include <vector>

#include "host/calls/HostMethods.h"

namespace {
// Drops TryCall's result, so a missing activity or method looks like success to the caller.
void Silently(HostMethods::Name method, const std::vector<std::string>& args = {}) {
  HostMethods::TryCall(method, args);
}
}  // namespace

void ADManager::ShowTestNative() { Silently("ShowTestNative"); }
void ADManager::ShowTestChaPing() { Silently("ShowTestChaPing"); }
void ADManager::ShowADOnPlay() { Silently("ShowADOnPlay"); }
void ADManager::ShowADOnAnyWhere() { Silently("ShowADOnAnyWhere"); }
void ADManager::ShowADOnStart() { Silently("ShowADOnStart"); }
void ADManager::ShowADOnPause() { Silently("ShowADOnPause"); }
void ADManager::ShowADOnBack() { Silently("ShowADOnBack"); }
void ADManager::ShowADOnFinish() { Silently("ShowADOnFinish"); }
void ADManager::ShowOPPO() { Silently("ShowOPPO"); }
void ADManager::ShowVIVO() { Silently("ShowVIVO"); }
void ADManager::Show233() { Silently("Show233"); }
void ADManager::ShowSanXing() { Silently("ShowSanXing"); }
void ADManager::MoreGame() { Silently("MoreGame"); }
void ADManager::VespExit() { Silently("VespExit"); }
// The three overloads match the text counts 1, 2 and 3 that the table allows for this method.
void ADManager::ShowVideo(const std::string& o) { Silently("ShowVideo", {o}); }
void ADManager::ShowVideo(const std::string& o, const std::string& m) {
  Silently("ShowVideo", {o, m});
}
void ADManager::ShowVideo(const std::string& o, const std::string& m, const std::string& v) {
  Silently("ShowVideo", {o, m, v});
}
void ADManager::SetEmail(const std::string& o) { Silently("SetEmail", {o}); }
void ADManager::SetMorGame(const std::string& o) { Silently("SetMorGame", {o}); }
// A misspelled name compiles here and shows up only as a call without effect.
void ADManager::ShowAD(const std::string& m) { HostMethods::TryCallNamed(m); }
void ADManager::ShowAD(const std::string& m, const std::string& a) {
  HostMethods::TryCallNamed(m, {a});
}
void ADManager::ShowAD(const std::string& m, const std::string& a, const std::string& b) {
  HostMethods::TryCallNamed(m, {a, b});
}
void ADManager::ShowAD(const std::string& m, const std::string& a, const std::string& b,
                       const std::string& c) {
  HostMethods::TryCallNamed(m, {a, b, c});
}
