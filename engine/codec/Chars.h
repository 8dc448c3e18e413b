#pragma once
// std::from_chars for a double, on every standard library: libc++ has none before version 20
// (the Android NDK's, emscripten's). One parser for every build, so that a text reads as the
// same bits whichever library the game was built with. Pure, any thread, no heap.
#include <charconv>

namespace engine::codec {

// As std::from_chars(first, last, value) in the general format: no leading "+" or white space;
// "inf", "infinity" and "nan" in any case; ec is std::errc::invalid_argument (value untouched)
// when no number starts at `first`. A number too large or too small for a double gives
// std::errc::result_out_of_range with `value` set to the rounded result (±infinity, or ±0 for a
// non-zero number below the smallest subnormal), where libstdc++ leaves it untouched: callers
// can tell the two apart.
std::from_chars_result FromChars(const char* first, const char* last, double& value);

}  // namespace engine::codec
