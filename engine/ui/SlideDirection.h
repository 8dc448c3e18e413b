#pragma once
// Which way a slider or a scroll bar grows from its start to its end. A value only: the controls
// read it when they lay out their parts and when they turn a pointer position into a value.
#include <cstdint>

namespace engine {

enum class SlideDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// The layout axis the control runs along: 0 horizontal, 1 vertical.
constexpr int AxisOf(SlideDirection d) {
  return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? 0 : 1;
}

// True when the value grows against the axis (from the right or from the top).
constexpr bool IsReversed(SlideDirection d) {
  return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom;
}

}  // namespace engine
