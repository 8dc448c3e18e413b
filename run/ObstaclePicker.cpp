/*
 * Draws designs by weight and remembers the last 16 placed in a ring. Next sums the weights of the
 * designs that Recent and MayFollow leave open, draws a number below that sum and walks the
 * designs again to find whose share it fell in. Each result goes into the history that later calls
 * read, so a run's sequence depends on the order and arguments of the calls as well as the seed.
 */
#include "run/ObstaclePicker.h"

#include <algorithm>
#include <cmath>

void ObstaclePicker::Seed(uint64_t seed) {
  random_.Seed(seed);
  // A zero count is enough to forget the ring, since Age looks back over no more than count_
  // entries.
  count_ = 0;
  last_ = -1;
}

bool ObstaclePicker::MayFollow(int a, int b, float speed) const {
  const size_t n = tiers.size();
  if (a < 0 || b < 0 || fastestAfter.size() != n * n) return true;
  return speed <= fastestAfter[static_cast<size_t>(a) * n + static_cast<size_t>(b)];
}

int ObstaclePicker::TierAt(float distance) const {
  int tier = 1;
  // The first unlock is not read, and the last one reached wins, so distances must ascend: {0,
  // 500, 1500} at 600 gives tier 2.
  for (size_t i = 1; i < unlocks.size(); ++i)
    if (distance >= unlocks[i]) tier = static_cast<int>(i) + 1;
  return tier;
}

float ObstaclePicker::Weight(size_t design, float distance) const {
  if (design >= tiers.size()) return 0;
  const int newest = TierAt(distance);
  const int tier = tiers[design];
  if (tier > newest) return 0;
  // With fade 0.5 and floor 0.1, a design three tiers old weighs 0.125; at four tiers 0.0625 is
  // raised to 0.1.
  return std::max(floor, std::pow(fade, static_cast<float>(newest - tier)));
}

int ObstaclePicker::Age(int design) const {
  const uint64_t kept = std::min<uint64_t>(count_, kMemory);
  for (uint64_t i = 1; i <= kept; ++i)
    if (recent_[(count_ - i) % kMemory] == design) return static_cast<int>(i);
  return kMemory + 1;
}

bool ObstaclePicker::Recent(int design) const { return Age(design) <= std::min(spacing, kMemory); }

int ObstaclePicker::Next(float distance, float speed) {
  if (tiers.empty()) return -1;
  auto open = [&](size_t i) {
    return !Recent(static_cast<int>(i)) && MayFollow(last_, static_cast<int>(i), speed);
  };
  // Two passes over the designs, so that a pick needs no storage of its own.
  float total = 0;
  for (size_t i = 0; i < tiers.size(); ++i)
    if (open(i)) total += Weight(i, distance);
  int chosen = -1;
  if (total > 0) {
    float r = random_.Range(0.f, total);
    for (size_t i = 0; i < tiers.size(); ++i) {
      if (!open(i)) continue;
      const float w = Weight(i, distance);
      if (w <= 0) continue;
      chosen = static_cast<int>(i);
      // If rounding keeps r from going below zero, the last open design with weight stands.
      if ((r -= w) < 0) break;
    }
  } else {
    // Too few designs have come in for the spacing: the one placed longest ago of those that
    // may follow the last (of all, when none may).
    int oldest = 0;
    bool follows = false;
    for (size_t i = 0; i < tiers.size(); ++i) {
      if (Weight(i, distance) <= 0) continue;
      const bool may = MayFollow(last_, static_cast<int>(i), speed);
      if (follows && !may) continue;
      const int age = Age(static_cast<int>(i));
      // The first design that may follow displaces an older one that may not; after that only
      // greater age wins, and ties keep the lower index.
      if (age > oldest || (may && !follows)) {
        follows = may;
        oldest = age;
        chosen = static_cast<int>(i);
      }
    }
    // Reached when no design has any weight, as when every tier is still locked.
    if (chosen < 0) chosen = 0;
  }
  recent_[count_ % kMemory] = chosen;
  ++count_;
  last_ = chosen;
  return chosen;
}
