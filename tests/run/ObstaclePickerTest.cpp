// The choice of obstacle designs along a run, with the game's own tiers: over many seeds and
// long runs, no design comes before its tier, none comes again within the spacing, the earlier
// tiers grow rarer as later ones come in, and a seed always gives the same track.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "content/track/Designs.h"
#include "content/track/Segments.h"
#include "run/ObstaclePicker.h"

namespace {

ObstaclePicker GamePicker(uint64_t seed) {
  ObstaclePicker p;
  for (const content::Design& d : content::Designs()) p.tiers.push_back(d.tier);
  p.unlocks.assign(std::begin(content::kTierDistances), std::end(content::kTierDistances));
  p.fade = content::kTierFade;
  p.floor = content::kTierFloor;
  p.spacing = content::kDesignSpacing;
  for (const content::Design& a : content::Designs())
    for (const content::Design& b : content::Designs())
      p.fastestAfter.push_back(content::FastestAfter(a, b));
  p.Seed(seed);
  return p;
}

// The designs of a run's first `segments` obstacle slots after its two empty floors.
std::vector<int> Track(uint64_t seed, int segments) {
  ObstaclePicker p = GamePicker(seed);
  std::vector<int> out;
  for (int i = 2; i < segments + 2; ++i)
    out.push_back(p.Next(static_cast<float>(i) * content::kObstacleLength));
  return out;
}

TEST(ObstaclePicker, ASeedGivesTheSameTrackEveryTimeAndAnotherSeedAnother) {
  EXPECT_EQ(Track(17, 2000), Track(17, 2000));
  EXPECT_NE(Track(17, 2000), Track(18, 2000));
}

// Segment counts of each tier in stretches of the run between the tiers' distances.
struct Shares {
  std::vector<std::map<int, int>> byStretch;  // stretch -> tier -> segments
  std::map<int, int> perDesign;
};

int StretchOf(float distance) {
  int s = 0;
  for (int t = 1; t < content::kTiers; ++t)
    if (distance >= content::kTierDistances[t]) s = t;
  return s;
}

TEST(ObstaclePicker, OverManySeedsTiersComeInOnTimeAndNoDesignComesTwiceWithinTheSpacing) {
  constexpr int kSeeds = 300, kSegments = 1500;  // about 74,000 units, over an hour of play
  const auto& designs = content::Designs();
  Shares shares;
  shares.byStretch.resize(content::kTiers);
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    const std::vector<int> run = Track(seed, kSegments);
    std::map<int, int> last;  // design -> slot it came in last
    for (int slot = 0; slot < kSegments; ++slot) {
      const int d = run[static_cast<size_t>(slot)];
      ASSERT_GE(d, 0);
      ASSERT_LT(d, static_cast<int>(designs.size()));
      const float distance = static_cast<float>(slot + 2) * content::kObstacleLength;
      const int tier = designs[static_cast<size_t>(d)].tier;
      ASSERT_GE(distance, content::kTierDistances[tier - 1])
          << designs[static_cast<size_t>(d)].name << " before its tier, seed " << seed;
      if (auto it = last.find(d); it != last.end()) {
        ASSERT_GT(slot - it->second, content::kDesignSpacing)
            << designs[static_cast<size_t>(d)].name << " again after " << slot - it->second
            << " segments, seed " << seed << " slot " << slot;
      }
      last[d] = slot;
      ++shares.byStretch[static_cast<size_t>(StretchOf(distance))][tier];
      ++shares.perDesign[d];
    }
  }
  EXPECT_EQ(shares.perDesign.size(), designs.size()) << "every design comes";
  // Each stretch shows its newest tier more than any other, and every tier before it still;
  // from one stretch to the next each earlier tier grows rarer.
  std::map<int, double> before;
  for (int s = 0; s < content::kTiers; ++s) {
    const auto& counts = shares.byStretch[static_cast<size_t>(s)];
    int total = 0;
    for (auto& [tier, n] : counts) total += n;
    ASSERT_GT(total, 0) << "stretch " << s;
    const int newest = s + 1;
    for (int tier = 1; tier <= newest; ++tier) {
      const double share = counts.count(tier) ? counts.at(tier) / double(total) : 0;
      EXPECT_GT(share, 0.02) << "tier " << tier << " in stretch " << s;
      if (tier < newest) {
        EXPECT_GT(counts.at(newest), counts.at(tier)) << "tier " << tier << " in stretch " << s;
        if (before.count(tier)) {
          EXPECT_LT(share, before[tier]) << "tier " << tier << " fades";
        }
      }
      before[tier] = share;
    }
    EXPECT_EQ(counts.count(newest + 1), 0u) << "no tier before its time";
  }
}

TEST(ObstaclePicker, WeightsHalveForEachNewerTierDownToTheFloor) {
  ObstaclePicker p;
  p.tiers = {1, 2, 3, 4, 5};
  p.unlocks = {0, 100, 200, 300, 400};
  p.fade = 0.5f;
  p.floor = 0.1f;
  struct Case {
    float distance;
    float weights[5];
  } cases[] = {
      {0, {1, 0, 0, 0, 0}},
      {150, {0.5f, 1, 0, 0, 0}},
      {250, {0.25f, 0.5f, 1, 0, 0}},
      {399, {0.125f, 0.25f, 0.5f, 1, 0}},
      {400, {0.1f, 0.125f, 0.25f, 0.5f, 1}},  // 1/16 is under the floor
  };
  for (const Case& c : cases)
    for (size_t i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(p.Weight(i, c.distance), c.weights[i])
          << "design " << i << " at " << c.distance;
}

TEST(ObstaclePicker, TooFewDesignsForTheSpacingComeInTurnTheOldestFirst) {
  ObstaclePicker p;
  p.tiers = {1, 1, 1, 2};
  p.unlocks = {0, 1000};
  p.spacing = 8;
  p.Seed(3);
  std::vector<int> seen;
  for (int i = 0; i < 30; ++i) seen.push_back(p.Next(10));
  for (size_t i = 3; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 3]) << "in turn at " << i;
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  for (int d : seen) EXPECT_NE(d, 3) << "tier 2 has not come in";
  EXPECT_EQ(ObstaclePicker{}.Next(0), -1) << "no designs";
}

// The runner at each speed of the ramp meets only designs that may follow the one before at
// that speed, while every tier still comes in and plenty of designs still come at the cap.
TEST(ObstaclePicker, NoDesignFollowsOneItMayNotFollowAtTheSpeedItIsMetAt) {
  const auto& designs = content::Designs();
  const int n = static_cast<int>(designs.size());
  for (float speed : {10.f, 16.f, 22.f, 30.f, 38.f}) {
    std::set<int> seen;
    int kept = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      ObstaclePicker p = GamePicker(seed);
      int before = -1;
      for (int i = 2; i < 1000; ++i) {
        const int d = p.Next(static_cast<float>(i) * content::kObstacleLength, speed);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, n);
        if (before >= 0) {
          const float fastest = content::FastestAfter(designs[before], designs[d]);
          EXPECT_LE(speed, fastest) << designs[d].name << " after " << designs[before].name;
        }
        seen.insert(d);
        before = d;
      }
    }
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) kept += content::FastestAfter(designs[a], designs[b]) < speed;
    EXPECT_GE(static_cast<int>(seen.size()), 30) << "designs met at speed " << speed;
    if (speed >= 22) {
      EXPECT_GT(kept, 0) << "at " << speed << " some pairs are too close";
    }
  }
}

// With the last design followed by none of the others at the speed (a small table), the one
// placed longest ago of those that may follow comes, even within the spacing; after an empty
// floor anything may.
TEST(ObstaclePicker, WhenOnlyADesignPlacedRecentlyMayFollowItComesRatherThanOneThatMayNot) {
  ObstaclePicker p;
  p.tiers = {1, 1, 1};
  p.unlocks = {0};
  p.spacing = 8;
  // 0 may follow anything, 1 and 2 only 0 and only up to speed 20.
  p.fastestAfter = {40, 20, 20,  //
                    40, 0,  0,   //
                    40, 0,  0};
  p.Seed(5);
  int before = -1;
  for (int i = 0; i < 60; ++i) {
    const int d = p.Next(10, 30);
    if (before >= 0) {
      EXPECT_EQ(d, 0) << "at 30 only design 0 may follow " << before;
    }
    before = d;
  }
  std::set<int> slow;
  for (int i = 0; i < 60; ++i) {
    const int d = p.Next(10, 15);
    if (before != 0) {
      EXPECT_EQ(d, 0) << "after " << before;
    }
    slow.insert(d);
    before = d;
  }
  EXPECT_EQ(slow, (std::set<int>{0, 1, 2})) << "at 15 all come in turn";
  p.Forget();
  EXPECT_TRUE(p.MayFollow(-1, 1, 38));
  EXPECT_FALSE(p.MayFollow(1, 2, 10));
  EXPECT_TRUE(p.MayFollow(0, 2, 20));
  EXPECT_FALSE(p.MayFollow(0, 2, 20.5f));
}

}  // namespace
