/*
 * Checks the bounds, spread and repeatability of the engine's random numbers. Random is called
 * through static functions, but its sequence is set by the seed in the engine's config, so each
 * test makes an Engine before it draws. Integer ranges leave out their top, while float ranges may
 * reach it. The bounds are checked by sampling, and fixed seeds keep those samples the same from
 * run to run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Engine.h"

using engine::Random;

namespace {

struct IntRange {
  const char* name;
  int min;
  int max;
};

// Every value of a small range shows up, and none outside it: the top is excluded.
TEST(RandomRange, IntegersCoverTheHalfOpenRangeAndNeverReachItsTop) {
  const IntRange cases[] = {{"dice", 1, 7},
                            {"across_zero", -3, 3},
                            {"single_value", 5, 6},
                            {"near_int_max", INT_MAX - 4, INT_MAX},
                            {"near_int_min", INT_MIN, INT_MIN + 4}};
  engine::Engine engine(engine::EngineConfig{.seed = 42});
  for (const IntRange& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.name;
      ASSERT_LT(v, c.max) << c.name;
      seen.insert(v);
    }
    // Together with the bounds above, the count proves that every value came up: "dice" needs 7 -
    // 1 = 6 different ones. No case has more than six values, so 2000 even draws practically never
    // miss one.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << c.name;
  }
}

TEST(RandomRange, TheWholeIntRangeReachesBothSigns) {
  engine::Engine engine(engine::EngineConfig{.seed = 42});
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width of this range is 2^32 - 1, which does not fit in an int, so Range must not compute
    // it as one.
    int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_NE(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

TEST(RandomRange, AnEmptyOrReversedIntRangeGivesItsMinimum) {
  engine::Engine engine;
  const IntRange cases[] = {{"empty", 4, 4}, {"reversed", 9, 2}, {"reversed_negative", -1, -8}};
  // No value can be at least min and below max here, so Range falls back to min: 9 for the range
  // from 9 to 2.
  for (const IntRange& c : cases)
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.name;
}

struct FloatRange {
  const char* name;
  float min;
  float max;
};

TEST(RandomRange, FloatsStayInTheClosedRangeAndSpreadOverIt) {
  const FloatRange cases[] = {{"unit", 0.f, 1.f}, {"lanes", -2.5f, 2.5f}, {"narrow", 10.f, 10.5f}};
  engine::Engine engine(engine::EngineConfig{.seed = 7});
  for (const FloatRange& c : cases) {
    // Landing in both the first and the last tenth shows the spread without asking for the exact
    // ends. For "lanes" a tenth is 0.5, so draws below -2 and above 2 are needed.
    const float tenth = (c.max - c.min) / 10;
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
      float v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.name;
      ASSERT_LE(v, c.max) << c.name;
      low |= v < c.min + tenth;
      high |= v > c.max - tenth;
    }
    EXPECT_TRUE(low) << c.name;
    EXPECT_TRUE(high) << c.name;
  }
}

// Floats are so coarse at 2^24 that only the two ends of this range can be drawn: both come.
TEST(RandomRange, BothEndsOfAFloatRangeCanBeDrawn) {
  engine::Engine engine(engine::EngineConfig{.seed = 7});
  // 16777216 is 2^24, and the next float above it is 16777218; 16777217 has no float of its own.
  const float lo = 16777216.f, hi = 16777218.f;
  int atLow = 0, atHigh = 0;
  for (int i = 0; i < 200; ++i) {
    float v = Random::Range(lo, hi);
    ASSERT_TRUE(v == lo || v == hi) << v;
    (v == lo ? atLow : atHigh) += 1;
  }
  EXPECT_GT(atLow, 0);
  EXPECT_GT(atHigh, 0);
  EXPECT_FLOAT_EQ(Random::Range(3.f, 3.f), 3.f);
}

// Interleaved draws of every kind, so that a kind sharing no state with the others shows.
std::vector<double> Draws(int n) {
  // A double holds every int and every float exactly, so whole sequences can be compared for
  // equality.
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(Random::Range(0, 1000));
    out.push_back(Random::Range(-1.f, 1.f));
    out.push_back(Random::value());
  }
  return out;
}

TEST(RandomSeed, TheSameSeedRepeatsTheSequence) {
  std::vector<double> first, again, other, reseeded;
  {
    // Each engine has its own block, so it is gone before the next one starts its sequence.
    engine::Engine engine(engine::EngineConfig{.seed = 1234});
    first = Draws(100);
  }
  {
    engine::Engine engine(engine::EngineConfig{.seed = 1234});
    again = Draws(100);
  }
  {
    engine::Engine engine(engine::EngineConfig{.seed = 99});
    other = Draws(100);
    // Draws(100) has just taken 300 numbers from seed 99, and InitState must leave no trace of
    // them.
    Random::InitState(1234);
    reseeded = Draws(100);
  }
  EXPECT_EQ(first, again);
  EXPECT_EQ(first, reseeded) << "InitState starts the sequence of that seed over";
  EXPECT_NE(first, other);
}

}  // namespace
