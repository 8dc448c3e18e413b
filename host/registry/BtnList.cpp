/*
 * Searches one role's names linearly; removing an unlisted name changes nothing, and later
 * duplicates stay.
 */
#include "host/registry/BtnList.h"

#include <algorithm>

bool BtnList::Contains(std::string_view btn_name) const {
  return std::find(按钮列表.begin(), 按钮列表.end(), btn_name) != 按钮列表.end();
}

void BtnList::Remove(std::string_view btn_name) {
  auto it = std::find(按钮列表.begin(), 按钮列表.end(), btn_name);
  if (it != 按钮列表.end()) 按钮列表.erase(it);
}
