#pragma once
// Button roles (the index of the role's list in the registry) and the host methods of the
// click-counting trigger. The enumerator names are shown in tip texts.
#include <cstdint>
#include <optional>
#include <string_view>

enum class ADType : int32_t {
  OV都弹广告按钮 = 0,
  OPPO广告的按钮 = 1,
  VIVO广告的按钮 = 2,
  测试原生的按钮 = 3,
  测试插屏的按钮 = 4,
  游戏操作的按钮 = 5,
  激励广告的按钮 = 6,
  不接广告的按钮 = 7,
  更新列表的按钮 = 8,
};
constexpr int kADTypeCount = 9;
std::string_view ADTypeName(ADType type);
std::optional<ADType> ADTypeFromValue(int value);

enum class ADClass : int32_t {
  ShowTestNative = 0,
  ShowTestTable = 1,
  ShowADOnPlay = 2,
  ShowADOnAnyWhere = 3,
  ShowOPPO = 4,
  ShowVIVO = 5,
  ShowOV = 6,
};
std::string_view ADClassName(ADClass kind);
