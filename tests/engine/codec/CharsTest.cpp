// Floating-point text to double, the same on every standard library.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "engine/codec/Chars.h"

namespace engine::codec {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Exactly representable in binary and not the result of any row below, so a write to the output on
// invalid input would show in the equality check.
constexpr double kUntouched = 7.25;

// Zero and underflow are kept apart: "0e999" has only zero digits and succeeds, while "1e-999"
// rounds to 0 and reports out of range. "2e-324" is less than half the smallest subnormal (about
// 4.94e-324), so it rounds to 0 too.
TEST(codec_FromChars, ReadsAsFromCharsAndTellsOutOfRangeWithTheRoundedValue) {
  const struct Case {
    const char* text;
    std::errc ec;
    double value;  // kUntouched: the value is left as it was
    // Characters consumed, counted from the start of the text; 0 when no number was found.
    size_t used;
  } cases[] = {
      {"12.5", std::errc(), 12.5, 4},
      {"-0.5", std::errc(), -0.5, 4},
      {".5", std::errc(), 0.5, 2},
      {"1e3x", std::errc(), 1000, 3},
      {"1.5e", std::errc(), 1.5, 3},  // an exponent without digits is not part of the number
      {"4.9e-324", std::errc(), 4.9406564584124654e-324, 8},
      {"0e999", std::errc(), 0, 5},
      {"0.000e-999", std::errc(), 0, 10},
      {"inf", std::errc(), kInf, 3},
      {"-Infinity", std::errc(), -kInf, 9},
      {"1e999", std::errc::result_out_of_range, kInf, 5},
      {"-1e999", std::errc::result_out_of_range, -kInf, 6},
      {"1.8e308", std::errc::result_out_of_range, kInf, 7},
      {"1e-999", std::errc::result_out_of_range, 0, 6},
      {"-0.0001e-999", std::errc::result_out_of_range, -0.0, 12},
      {"2e-324", std::errc::result_out_of_range, 0, 6},
      {"+1", std::errc::invalid_argument, kUntouched, 0},
      {" 1", std::errc::invalid_argument, kUntouched, 0},
      {"", std::errc::invalid_argument, kUntouched, 0},
      {"e5", std::errc::invalid_argument, kUntouched, 0},
      {"-", std::errc::invalid_argument, kUntouched, 0},
  };
  for (const Case& c : cases) {
    // Set again for each row, so a result left by the previous row cannot pass for this one.
    double value = kUntouched;
    const size_t n = std::strlen(c.text);
    const std::from_chars_result r = FromChars(c.text, c.text + n, value);
    EXPECT_EQ(r.ec, c.ec) << '"' << c.text << '"';
    EXPECT_EQ(static_cast<size_t>(r.ptr - c.text), c.used) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    // -0.0 == 0.0 holds, so the check above cannot see a lost sign; "-0.0001e-999" needs this one.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << '"' << c.text << '"';
  }
  // NaN compares unequal even to itself, so it cannot be a row of the table.
  double nan = 0;
  const char text[] = "nan";
  EXPECT_EQ(FromChars(text, text + 3, nan).ec, std::errc());
  EXPECT_TRUE(std::isnan(nan));
}

// Correct rounding: every double's shortest text and its exact 17 digits read back as its bits,
// subnormals and the extremes included.
TEST(codec_FromChars, EveryDoublesTextReadsBackAsItsBits) {
  // A fixed seed gives the same sequence on every run. Random bit patterns spread over all
  // exponents, where random values from a range would rarely be tiny or huge.
  std::mt19937_64 bits(42);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::bit_cast<double>(bits());
    if (!std::isfinite(x)) continue;
    // -1 selects the to_chars overload without a precision, which writes the shortest text that
    // reads back; 17 significant digits are enough to identify any double. For 0.1 these are "0.1"
    // and "0.10000000000000001".
    for (const int precision : {-1, 17}) {
      char buf[64];
      const auto w = precision < 0 ? std::to_chars(buf, buf + sizeof buf, x)
                                   : std::to_chars(buf, buf + sizeof buf, x,
                                                   std::chars_format::general, precision);
      double back = 0;
      const auto r = FromChars(buf, w.ptr, back);
      ASSERT_EQ(r.ec, std::errc()) << std::string(buf, w.ptr);
      // The buffer has no terminating NUL; w.ptr marks the end, and the parser must consume
      // everything up to it.
      ASSERT_EQ(r.ptr, w.ptr) << std::string(buf, w.ptr);
      // Comparing bits also catches a result that is one unit off in the last place or a zero with
      // the wrong sign.
      ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(x))
          << std::string(buf, w.ptr);
    }
  }
}

}  // namespace
}  // namespace engine::codec
