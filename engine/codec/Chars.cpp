#include "engine/codec/Chars.h"

#include <cmath>

#include <fast_float/fast_float.h>

namespace engine::codec {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// fast_float gives the rounded value without saying it left the range: a finite text read as
// infinity overflowed, a text with a non-zero digit read as zero underflowed.
bool OutOfRange(const char* first, const char* end, double value) {
  if (first != end && *first == '-') ++first;
  if (first == end || (!IsDigit(*first) && *first != '.')) return false;  // "inf", "nan"
  if (std::isinf(value)) return true;
  if (value != 0) return false;
  for (const char* p = first; p != end && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '1' && *p <= '9') return true;
  }
  return false;
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  double parsed = 0;
  const fast_float::from_chars_result r = fast_float::from_chars(first, last, parsed);
  if (r.ec != std::errc()) return {r.ptr, r.ec};
  value = parsed;
  return {r.ptr, OutOfRange(first, r.ptr, parsed) ? std::errc::result_out_of_range : std::errc()};
}

}  // namespace engine::codec
