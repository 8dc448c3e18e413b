#pragma once
// A phone's host activity that has every method and answers none: what a run calls into costs
// the host nothing, so that the benchmarks and the steady-frame tests measure the game's own
// side of each call (the desktop stand-in host records and logs every call it takes).
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostBridge.h"

namespace bench {

class QuietHost : public engine::HostActivity {
 public:
  bool HasMethod(std::string_view) const override { return true; }
  void Invoke(std::string_view, const std::vector<std::string>&) override { ++calls; }
  long calls = 0;
};

}  // namespace bench
