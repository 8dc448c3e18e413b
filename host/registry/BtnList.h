#pragma once
// One role's list of control object names (exact, case-sensitive).
#include <string>
#include <string_view>
#include <vector>

#include "host/registry/ADType.h"

class BtnList {
 public:
  BtnList() = default;
  explicit BtnList(ADType type) : name(ADTypeName(type)), m_adType(type) {}

  std::string name;
  ADType m_adType = ADType::OV都弹广告按钮;
  std::vector<std::string> 按钮列表;

  bool Contains(std::string_view btn_name) const;
  // No duplicate check: callers test Contains first.
  void Add(std::string btn_name) { 按钮列表.push_back(std::move(btn_name)); }
  // The first occurrence only.
  void Remove(std::string_view btn_name);
  ADType adType() const { return m_adType; }
};
