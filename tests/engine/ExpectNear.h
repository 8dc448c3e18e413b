#pragma once
// Compares two vectors axis by axis within a tolerance; a failure names the axis and shows both
// vectors whole.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace enginetest {

inline std::string Show(const engine::Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline void ExpectNear(const engine::Vector3& got, const engine::Vector3& expected,
                       float tolerance = 1e-4f, std::string_view what = {}) {
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(got[axis], expected[axis], tolerance)
        << what << (what.empty() ? "" : ": ") << "axis "
        << "xyz"[axis] << " of " << Show(got) << ", expected " << Show(expected);
}

}  // namespace enginetest
