#pragma once
// What the steady-frame allocation tests count: frames after a run's first seconds, when the first
// segments, the pool's room and the renderer's caches have been made.
#include "run/Controller.h"

namespace steady {

inline constexpr int kWarmUpFrames = 600;
inline constexpr int kCountedFrames = 5000;
// A runner alive and on its way covers far more than this in the counted frames; a run that
// stopped would allocate nothing and prove nothing.
inline constexpr float kLeastDistance = 100;

}  // namespace steady
