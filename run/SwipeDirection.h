#pragma once
#include <cstdint>

enum class SwipeDirection : int32_t { Null = 0, Duck = 1, Jump = 2, Right = 3, Left = 4 };

// A swipe from press to pointer, in pixels (y up), and the action it makes.
struct SwipeShape {
  float slope;     // dy / dx, ±infinity when dx is 0
  float distance;  // length of the swipe
  SwipeDirection direction;
};

// A swipe no longer than minDistance is no action; otherwise its slope picks one, and a swipe
// at exactly 45 degrees is none. The tests run in this order and the first that holds wins.
SwipeShape ClassifySwipe(float dx, float dy, float minDistance);
