#pragma once
// Every slot of an outfit, in the order the shop's catalogue lists them, for tests that look at
// the whole set at once.
#include <vector>

#include "progress/Outfit.h"

namespace outfittest {

inline std::vector<const engine::Ref<engine::GameObject>*> AllSlots(const Outfit& o) {
  std::vector<const engine::Ref<engine::GameObject>*> out;
  for (auto& r : o.characters) out.push_back(&r);
  for (auto& r : o.caps) out.push_back(&r);
  out.push_back(&o.capChar3);
  for (auto& r : o.knifes) out.push_back(&r);
  for (auto& r : o.jacket) out.push_back(&r);
  out.push_back(&o.bear);
  for (auto& r : o.belt) out.push_back(&r);
  for (auto* r : {&o.ocular, &o.ak47, &o.clock, &o.MaskAnonim}) out.push_back(r);
  return out;
}

}  // namespace outfittest
