#pragma once
// Chooses the design of each new obstacle segment. Designs come in tiers: tier 1 from the start
// of a run, each later one once the run has gone its distance; as later tiers come in, the
// earlier ones grow rarer (each newer tier halves their weight, say, down to a floor), and a
// design comes again only after `spacing` other segments. Its own random source, seeded once
// a run, makes the run's sequence of designs a matter of that seed alone, whatever else draws
// random numbers meanwhile. A design may also be kept from following another above a speed:
// one whose first row comes too soon after the end of the one before for a runner at that
// speed to have landed and be ready again.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

class ObstaclePicker {
 public:
  std::vector<int> tiers;      // the tier of each design, 1 upwards
  std::vector<float> unlocks;  // distance from the run's start at which tier i + 1 comes in
  float fade = 0.5f;           // an earlier tier's weight, for each tier that came in after it
  float floor = 0.1f;          // the least weight an unlocked tier falls to
  int spacing = 8;             // other segments before a design comes again (at most kMemory)
  // The fastest speed at which design b may come right after design a, at a * designs + b;
  // empty: any design may follow any other.
  std::vector<float> fastestAfter;

  static constexpr int kMemory = 16;

  // Starts a run's sequence; forgets the designs already placed.
  void Seed(uint64_t seed);
  // The design of the segment at this distance from the run's start, to be met at this speed;
  // -1 without designs. After a segment that is no design (an empty floor), `Forget` first.
  int Next(float distance, float speed = 0);
  // The next segment follows something other than a design: any design may come after it.
  void Forget() { last_ = -1; }
  // Whether design b may come right after design a at this speed.
  bool MayFollow(int a, int b, float speed) const;
  // The newest tier come in at this distance (1 at the start).
  int TierAt(float distance) const;
  // How likely design i is drawn at this distance, before the spacing rule: 0 while its tier is
  // still to come.
  float Weight(size_t design, float distance) const;

 private:
  // How many placements ago the design was placed (1: the last one); kMemory + 1 when not
  // within the memory.
  int Age(int design) const;
  bool Recent(int design) const;

  engine::RandomSource random_;
  std::array<int, kMemory> recent_{};  // the last designs placed, the newest at count_ - 1
  uint64_t count_ = 0;
  int last_ = -1;  // the design placed last, -1 after something else
};
