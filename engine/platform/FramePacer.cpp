/*
 * Turns settings into a frame interval and steps a deadline by it; a zero interval resets the
 * beat, so the next paced frame starts at once.
 */
#include "engine/platform/FramePacer.h"

namespace engine::platform {

FramePacer::Clock::duration FramePacer::Interval(const Settings& s) {
  using namespace std::chrono;
  double hz = 0;
  if (s.vSyncCount > 0) {
    if (s.swapIntervalHonoured) return Clock::duration::zero();
    hz = (s.refreshRate > 0 ? s.refreshRate : 60) / static_cast<double>(s.vSyncCount);
  } else if (s.targetFrameRate > 0) {
    hz = s.targetFrameRate;
  } else {
    return Clock::duration::zero();
  }
  return duration_cast<Clock::duration>(duration<double>(1.0 / hz));
}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, Clock::duration interval) {
  if (interval <= Clock::duration::zero()) {
    started_ = false;
    return now;
  }
  if (!started_) {
    started_ = true;
    deadline_ = now;
    return now;
  }
  // Counts from the last deadline, not from now: deadline 100 and interval 16 give 116 at now 110,
  // but 120 at now 120.
  deadline_ += interval;
  if (deadline_ < now) deadline_ = now;
  return deadline_;
}

}  // namespace engine::platform
