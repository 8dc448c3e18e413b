/*
 * Checks AnimationCurve against values worked out by hand. A table of curves, each with one time
 * and one expected value, runs through a single parameterized test. It covers the ends of the time
 * range, tangents, stepped segments and curves with no or one key. A separate test builds a curve
 * key by key and checks the order of the keys and the returned indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/AnimationCurve.h"

using engine::AnimationCurve;

namespace {

// As an out tangent this makes a stepped segment: the curve holds the key's value until the next
// key's time, then takes the new value there.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The name also becomes the suffix of the generated test, so it must be unique in the table and
// use letters, digits and underscores.
struct CurveCase {
  const char* name;
  AnimationCurve curve;
  float time;
  float expected;  // worked out by hand from the Hermite basis
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the object's raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurveValues : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveValues, MatchTheHermiteBasis) {
  const CurveCase& c = GetParam();
  // Worked case: keys {1, 2, 0, 1} and {3, 0, -1, 0} at time 2 are halfway through a two-second
  // segment. The values give 0.5 * 2 + 0.5 * 0 = 1, the out tangent gives 0.125 * 2 * 1 = 0.25 and
  // the in tangent gives -0.125 * 2 * -1 = 0.25, together 1.5.
  EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveValues,
    ::testing::Values(
        CurveCase{"linear_inside", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
        CurveCase{"linear_before_first_key", AnimationCurve::Linear(0, 0, 2, 4), -1, 0},
        CurveCase{"linear_after_last_key", AnimationCurve::Linear(0, 0, 2, 4), 3, 4},
        // h01(0.25) = -2/64 + 3/16
        CurveCase{"ease_quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        CurveCase{"ease_offset_range", AnimationCurve::EaseInOut(2, 10, 4, 20), 2.5f, 11.5625f},
        // Tangents are per second, so a two-second segment doubles their effect.
        CurveCase{"tangents_scale_with_the_segment", AnimationCurve{{1, 2, 0, 1}, {3, 0, -1, 0}}, 2,
                  1.5f},
        CurveCase{"tangents_scale_quarter", AnimationCurve{{1, 2, 0, 1}, {3, 0, -1, 0}}, 1.5f,
                  2.0625f},
        CurveCase{"out_tangent_of_the_first_key", AnimationCurve{{0, 0, 0, 2}, {1, 1, 0, 0}}, 0.5f,
                  0.75f},
        CurveCase{"second_segment", AnimationCurve{{0, 0}, {1, 10}, {2, 0}}, 1.5f, 5},
        CurveCase{"first_segment", AnimationCurve{{0, 0}, {1, 10}, {2, 0}}, 0.25f, 1.5625f},
        CurveCase{"on_a_middle_key", AnimationCurve{{0, 0}, {1, 10}, {2, 0}}, 1, 10},
        CurveCase{"keys_given_out_of_order", AnimationCurve{{1, 10}, {0, 0}}, 0.5f, 5},
        CurveCase{"infinite_tangent_holds", AnimationCurve{{0, 1, 0, kInf}, {1, 5}}, 0.99f, 1},
        CurveCase{"infinite_tangent_reaches_next_key", AnimationCurve{{0, 1, 0, kInf}, {1, 5}}, 1,
                  5},
        CurveCase{"constant", AnimationCurve::Constant(0, 1, 3), 0.5f, 3},
        CurveCase{"no_keys", AnimationCurve(), 0.5f, 0},
        CurveCase{"one_key_before", AnimationCurve{{2, 7}}, 0, 7},
        CurveCase{"one_key_after", AnimationCurve{{2, 7}}, 5, 7},
        CurveCase{"nan_time_reads_the_first_key", AnimationCurve::Linear(0, 3, 1, 4),
                  std::numeric_limits<float>::quiet_NaN(), 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CurveKeys, AddKeyKeepsTimeOrderAndRefusesASecondKeyAtATime) {
  AnimationCurve c;
  EXPECT_EQ(c.AddKey(1, 10), 0);
  // The earlier time goes in front and moves the key at time 1 to index 1, so an index returned
  // before is not a lasting handle.
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(0.5f, 5), 1);
  // A taken time gives -1 and leaves the old key alone, which is why Evaluate(1) below still reads
  // 10 and not 99.
  EXPECT_EQ(c.AddKey(1, 99), -1);
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c.keys()[0].time, 0);
  EXPECT_EQ(c.keys()[1].time, 0.5f);
  EXPECT_EQ(c.keys()[2].time, 1);
  EXPECT_EQ(c.Evaluate(1), 10);
  EXPECT_EQ(c.endTime(), 1);
}

}  // namespace
