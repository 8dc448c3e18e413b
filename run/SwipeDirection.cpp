/*
 * Reduces a swipe to slope and length, then picks the action by comparing the slope with 1 and -1.
 * Opposite swipes share a slope, so the signs of dx and dy tell them apart.
 */
#include "run/SwipeDirection.h"

#include <cmath>
#include <limits>

SwipeShape ClassifySwipe(float dx, float dy, float minDistance) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // A vertical swipe would divide by zero; instead (0, -50) gets slope -infinity and, if long
  // enough, falls through to Duck.
  const float slope = dx != 0 ? dy / dx : (dy >= 0 ? kInf : -kInf);
  const float distance = std::sqrt(dx * dx + dy * dy);
  auto shape = [&](SwipeDirection d) { return SwipeShape{slope, distance, d}; };
  if (distance <= minDistance) return shape(SwipeDirection::Null);
  if ((dx >= 0 && dy > 0 && slope > 1) || (dx <= 0 && dy > 0 && slope < -1))
    return shape(SwipeDirection::Jump);
  if (dx > 0 && ((dy >= 0 && slope >= 0 && slope < 1) || (dy <= 0 && slope > -1 && slope <= 0)))
    return shape(SwipeDirection::Right);
  if (dx < 0 && ((dy >= 0 && slope > -1 && slope <= 0) || (dy <= 0 && slope >= 0 && slope < 1)))
    return shape(SwipeDirection::Left);
  if ((dx >= 0 && dy < 0 && slope < -1) || (dx <= 0 && dy < 0 && slope > 1))
    return shape(SwipeDirection::Duck);
  return shape(SwipeDirection::Null);
}
