/*
 * Turns role and host-method values into their names and checks raw integers before they become
 * roles. Lookups are bounds-checked, so a value outside the enum gives "?" or no value instead of
 * reading past a table.
 */
#include "host/registry/ADType.h"

#include "host/calls/HostMethods.h"

namespace {
// Indexed by the ADType value, so the order here must follow the enum.
constexpr std::string_view kTypeNames[kADTypeCount] = {
    "OV都弹广告按钮", "OPPO广告的按钮", "VIVO广告的按钮", "测试原生的按钮", "测试插屏的按钮",
    "游戏操作的按钮", "激励广告的按钮", "不接广告的按钮", "更新列表的按钮"};
// The click-counting trigger calls the host method its kind is named after.
constexpr std::string_view kClassNames[] = {
    HostMethods::Name("ShowTestNative").text(), HostMethods::Name("ShowTestTable").text(),
    HostMethods::Name("ShowADOnPlay").text(),   HostMethods::Name("ShowADOnAnyWhere").text(),
    HostMethods::Name("ShowOPPO").text(),       HostMethods::Name("ShowVIVO").text(),
    HostMethods::Name("ShowOV").text()};
}  // namespace

std::string_view ADTypeName(ADType type) {
  int i = static_cast<int>(type);
  return i >= 0 && i < kADTypeCount ? kTypeNames[i] : std::string_view("?");
}

// With nine roles, 8 is the last accepted value; 9 and -1 give nullopt.
std::optional<ADType> ADTypeFromValue(int value) {
  if (value < 0 || value >= kADTypeCount) return std::nullopt;
  return static_cast<ADType>(value);
}

std::string_view ADClassName(ADClass kind) {
  int i = static_cast<int>(kind);
  // The 7 is the length of kClassNames; a new kind needs its table entry and this bound changed
  // together.
  return i >= 0 && i < 7 ? kClassNames[i] : std::string_view("?");
}
