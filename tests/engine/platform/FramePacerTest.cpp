/*
 * Checks the frame pacer without sleeping: one test turns settings into a frame interval, the
 * other feeds made-up clock times to Next and compares the start times it returns.
 */
#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

using engine::platform::FramePacer;
using namespace std::chrono;

namespace {

TEST(FramePacer, IntervalFollowsTheFrameRateSettings) {
  struct Case {
    const char* name;
    // In order: target rate, vsync count, whether the driver keeps vsync, refresh rate. A nonzero
    // vsync count outranks the target: {30, 2, false, 120} gives 120 / 2 = 60, not 30.
    FramePacer::Settings settings;
    double hz;  // 0: no wait
  } cases[] = {
      {"vsync the driver keeps", {-1, 1, true, 60}, 0},
      {"vsync the driver ignores", {-1, 1, false, 60}, 60},
      {"every second vsync, ignored", {30, 2, false, 120}, 60},
      {"unknown refresh rate", {-1, 1, false, 0}, 60},
      {"phone target rate", {30, 0, false, 60}, 30},
      {"target rate above the display's", {144, 0, true, 60}, 144},
      {"as fast as possible", {-1, 0, false, 60}, 0},
      {"zero target", {0, 0, false, 60}, 0},
  };
  for (const Case& c : cases) {
    FramePacer::Clock::duration interval = FramePacer::Interval(c.settings);
    if (c.hz == 0) {
      EXPECT_EQ(interval, FramePacer::Clock::duration::zero()) << c.name;
    } else {
      EXPECT_NEAR(duration<double>(interval).count(), 1 / c.hz, 1e-7) << c.name;
    }
  }
}

TEST(FramePacer, FramesKeepABeatAndStartAgainAfterALongOne) {
  FramePacer pacer;
  const auto t0 = FramePacer::Clock::time_point(seconds(100));
  const auto step = milliseconds(20);
  EXPECT_EQ(pacer.Next(t0 + milliseconds(3), step), t0 + milliseconds(3))
      << "the first goes at once";
  // Counted from the last start, not from now: 3 + 20 = 23, though the call comes at 8.
  EXPECT_EQ(pacer.Next(t0 + milliseconds(8), step), t0 + milliseconds(23));
  EXPECT_EQ(pacer.Next(t0 + milliseconds(30), step), t0 + milliseconds(43))
      << "short work, same beat";
  EXPECT_EQ(pacer.Next(t0 + milliseconds(100), step), t0 + milliseconds(100)) << "late: at once";
  EXPECT_EQ(pacer.Next(t0 + milliseconds(105), step), t0 + milliseconds(120)) << "beat from there";
  // A zero interval also drops the beat; otherwise the call at 111 would have to wait.
  EXPECT_EQ(pacer.Next(t0 + milliseconds(110), FramePacer::Clock::duration::zero()),
            t0 + milliseconds(110));
  EXPECT_EQ(pacer.Next(t0 + milliseconds(111), step), t0 + milliseconds(111)) << "a new beat";
}

}  // namespace
