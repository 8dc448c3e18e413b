// A run in steady play asks the heap for nothing: copies of templates, pickups, effects, contacts,
// protected reads and the score all come from storage kept between frames. Counted by the
// program-wide counting operator new over 5,000 frames after the first seconds of a run, for
// several seeds (each plays a different track), headless and, in the window tests, drawn.
#include <gtest/gtest.h>

#include "bench/common/AllocationCounter.h"
#include "bench/run/EndlessRun.h"
#include "tests/run/SteadyFrames.h"

namespace {

class SteadyRunFrame : public ::testing::TestWithParam<unsigned long long> {};

TEST_P(SteadyRunFrame, AllocatesNothingHeadless) {
  bench::EndlessRun run(GetParam());
  run.Start();
  for (int i = 0; i < steady::kWarmUpFrames; ++i) run.Frame();
  const float from = Controller::Distance;
  const long long before = bench::AllocationCount();
  for (int i = 0; i < steady::kCountedFrames; ++i) run.Frame();
  EXPECT_EQ(bench::AllocationCount() - before, 0)
      << "heap allocations in " << steady::kCountedFrames << " steady frames, seed " << GetParam();
  EXPECT_GT(Controller::Distance - from, steady::kLeastDistance) << "the run went on";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SteadyRunFrame, ::testing::Range(1ull, 9ull));

}  // namespace
