#pragma once
#include <cstdint>

enum class SwipeDirection : int32_t { Null = 0, Duck = 1, Jump = 2, Right = 3, Left = 4 };
