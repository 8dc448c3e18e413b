#pragma once
// Frame times of a benchmark, reported as its median and 99th percentile.
#include <algorithm>
#include <vector>

namespace bench {

struct FrameTimes {
  double median = 0, p99 = 0;
};

// Sorts `ms` in place.
inline FrameTimes Percentiles(std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return {};
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

}  // namespace bench
