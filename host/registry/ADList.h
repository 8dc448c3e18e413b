#pragma once
// The button registry: one list of control names per button role, authored as the data asset
// "btnManager". At run time the lists change in memory only; the asset is never written back.
#include <array>
#include <string>
#include <string_view>

#include "host/registry/BtnList.h"

class ADList {
 public:
  // Stored switches; nothing reads them.
  bool 关闭Log = false;
  bool 打印按钮名字 = true;
  bool 接口Log = false;
  std::array<BtnList, kADTypeCount> 按钮列表;

  ADList();  // the fresh registry: nine empty lists, each named and typed after its role

  BtnList& list(ADType type) { return 按钮列表[static_cast<size_t>(type)]; }
  const BtnList& list(ADType type) const { return 按钮列表[static_cast<size_t>(type)]; }

  // The asset of that name from the game's data; a missing or damaged asset is reported with
  // one log line and read as the fresh registry.
  static ADList Load(std::string_view resourceName = "btnManager");
  // The asset's text form.
  std::string ToJson() const;
  static ADList FromJson(std::string_view text);  // throws std::runtime_error on a bad form
};
