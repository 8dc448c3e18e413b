// Invariant number text in the legacy .NET form, both directions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "engine/codec/Codec.h"

namespace engine::codec {
namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares NaN equal to NaN and tells 0 from -0.
template <typename T>
bool Same(T a, T b) {
  // NaN compares unequal to everything, itself included, so it has to be settled before the ==
  // below. The result is true only when both sides are NaN; one NaN against a number is a
  // mismatch.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // == takes 0 and -0 for equal, so the sign bits are compared as well. With this a parser that
  // returned -0 for "-0" would fail against the expected 0.
  return a == b && std::signbit(a) == std::signbit(b);
}

TEST(codec_FormatFloat, LegacySingleToString) {
  struct Case {
    float value;
    const char* text;
    float parsed;  // what the text reads back as: the value rounded to 7 digits
  };
  // Seven significant digits are kept, trailing zeros are dropped, and the exponent after rounding
  // picks the layout. 1234567 has exponent 6 and stays plain, while 1e7 has exponent 7 and turns
  // to E form; 0.0001 has exponent -4 and stays plain, while 1e-5 does not. Rounding comes first:
  // 9.9999997e-5 becomes 1.000000e-4 and is therefore written "0.0001".
  const Case cases[] = {
      {12.5f, "12.5", 12.5f},
      {0.1f, "0.1", 0.1f},
      {12345678.f, "1.234568E+07", 12345680.f},
      {1e-5f, "1E-05", 1e-5f},
      {0.0001f, "0.0001", 0.0001f},
      {0.00012345f, "0.00012345", 0.00012345f},
      {1234567.f, "1234567", 1234567.f},
      {9999999.f, "9999999", 9999999.f},
      {1e7f, "1E+07", 1e7f},
      {99999997952.f, "1E+11", 1e11f},  // rounds up into the next decade
      {9.9999997e-5f, "0.0001", 1e-4f},
      {100.f, "100", 100.f},
      {-2.5f, "-2.5", -2.5f},
      {0.f, "0", 0.f},
      {-0.f, "0", 0.f},
      {1.f / 3, "0.3333333", 0.3333333f},
      {2.f / 3, "0.6666667", 0.6666667f},
      {-123456.7f, "-123456.7", -123456.7f},
      {0.3f, "0.3", 0.3f},
      {1e10f, "1E+10", 1e10f},
      {1.5e-10f, "1.5E-10", 1.5e-10f},
      {16777216.f, "1.677722E+07", 16777220.f},
      // Exact ties at the 8th digit round half away from zero, as the runtime's RoundNumber does.
      {12345665.f, "1.234567E+07", 12345670.f},
      {12345675.f, "1.234568E+07", 12345680.f},
      {-12345665.f, "-1.234567E+07", -12345670.f},
      {3.4028235e38f, "3.402823E+38", 3.402823e38f},
      {FLT_MIN, "1.175494E-38", 1.175494e-38f},
      {FLT_TRUE_MIN, "1.401298E-45", FLT_TRUE_MIN},
      {kInfF, "Infinity", kInfF},
      {-kInfF, "-Infinity", -kInfF},
      {std::numeric_limits<float>::quiet_NaN(), "NaN", std::numeric_limits<float>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
    // The text is read back, not the value, so digits lost in formatting stay lost: 12345678 is
    // written "1.234568E+07" and returns as 12345680.
    const std::optional<float> parsed = ParseFloat(c.text);
    ASSERT_TRUE(parsed) << c.text;
    // A plain equality check would fail on the NaN row and would let a negative zero pass.
    EXPECT_TRUE(Same(*parsed, c.parsed)) << c.text << " parsed as " << *parsed;
  }
}

TEST(codec_FormatDouble, LegacyDoubleToString) {
  // Same layout rule as for floats, but with 15 digits. 0.1 + 0.2 is stored as
  // 0.30000000000000004, whose stray digit is the 17th, so the text is "0.3". 123456789012345 has
  // exponent 14 and stays plain; 1e15 is the first power of ten in E form. DBL_MIN shows only 14
  // digits because its 15th is a zero and is dropped.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {-1.5, "-1.5"},
      {-0.0, "0"},
      {3.14159265358979, "3.14159265358979"},
      {DBL_MIN, "2.2250738585072E-308"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
      {1e100, "1E+100"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(FormatDouble(value), text) << text;
    // Only success is checked here, since 15 digits need not give back the same double; 1.0 / 3
    // does not survive the trip.
    ASSERT_TRUE(ParseDouble(text)) << text;
  }
  // Legacy .NET's well-known round-trip failure: the 15 digits of the largest double round up
  // past it, and Double.Parse of that text throws OverflowException.
  EXPECT_EQ(FormatDouble(DBL_MAX), "1.79769313486232E+308");
  EXPECT_EQ(ParseDouble("1.79769313486232E+308"), std::nullopt);
}

// Random floats and doubles of every magnitude: the digits must be those of the correctly rounded
// value (checked against glibc's printf and strtod, an implementation independent of <charconv>),
// the layout must follow the exponent rule, and the text must parse back to the rounded value.
template <typename T>
void CheckGeneralAgainstPrintf(int precision, std::string (*format)(T),
                               std::optional<T> (*parse)(std::string_view)) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 20000; ++i) {
    T value;
    // Random bits, not random numbers in a range, fill the exponent field evenly, so tiny,
    // subnormal and huge values all turn up. A float uses the low 32 bits of the draw.
    if constexpr (sizeof(T) == 4) {
      const auto bits = static_cast<uint32_t>(rng());
      std::memcpy(&value, &bits, sizeof value);
    } else {
      const uint64_t bits = rng();
      std::memcpy(&value, &bits, sizeof value);
    }
    // Infinity and NaN have no digits to compare, and zero has no leading digit for the exponent
    // rule; the tables cover these.
    if (!std::isfinite(value) || value == 0) continue;
    char exact[1100];
    // Sixty digits after the point are far more than either precision keeps, so a value lying
    // exactly on a tie shows its 5 followed by nothing but zeros.
    std::snprintf(exact, sizeof exact, "%.*e", 60, static_cast<double>(value));
    // Skip exact ties, where printf rounds half to even but the runtime half away from zero.
    const char* tail = exact + (value < 0 ? 1 : 0) + 1 + precision;  // the first dropped digit
    // The run of zeros after the 5 reaching right up to the 'e' means that nothing else is
    // dropped, which makes it a tie. Any other digit in between decides the rounding, and both
    // methods then agree.
    if (*tail == '5' && std::strspn(tail + 1, "0") == std::strcspn(tail + 1, "e")) continue;
    char rounded[64];
    // One digit before the point and precision - 1 after it make exactly `precision` significant
    // digits.
    std::snprintf(rounded, sizeof rounded, "%.*e", precision - 1, static_cast<double>(value));
    const double expected = std::strtod(rounded, nullptr);
    // Taken from the rounded text, because a carry can raise the exponent: 9.9999997e-5 prints as
    // 1.000000e-04, and the layout must follow -4, not -5.
    const int exponent = std::atoi(std::strchr(rounded, 'e') + 1);

    const std::string text = format(value);
    // The text is read as a double even when T is float. Reading it as a float could hide a wrong
    // last digit, as two texts may round to the same float.
    const std::optional<double> asDouble = ParseDouble(text);
    ASSERT_TRUE(asDouble) << text;
    ASSERT_EQ(*asDouble, expected) << text << " vs " << rounded;
    // The value is finite, so an 'E' in the text can only be the exponent mark. It must be there
    // exactly when the exponent is below -4 or has reached the precision.
    ASSERT_EQ(text.find('E') != std::string::npos, exponent >= precision || exponent < -4) << text;
    const std::optional<T> back = parse(text);
    ASSERT_TRUE(back) << text;
    // For float the expected double is narrowed first, so the parser has to land on that same
    // float; for double the cast changes nothing.
    ASSERT_EQ(*back, static_cast<T>(expected)) << text;
  }
}

TEST(codec_FormatFloat, MatchesPrintfDigitsAndParsesBack) {
  CheckGeneralAgainstPrintf<float>(7, FormatFloat, ParseFloat);
}

TEST(codec_FormatDouble, MatchesPrintfDigitsAndParsesBack) {
  CheckGeneralAgainstPrintf<double>(15, FormatDouble, ParseDouble);
}

TEST(codec_FormatFixed, LegacyFixedPoint) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Rounding works on the 15-digit decimal form, half away from zero. 2.675 is stored slightly
  // below the half, yet its 15 digits are 2.67500000000000, which gives "2.68". A carry may
  // lengthen the number, as 9.995 to "10.00", and places beyond the 15 digits are filled with
  // zeros. The minus sign goes when no nonzero digit is left, but stays for -7.25, which gives
  // "-7.3".
  const Case cases[] = {
      {123.6, 0, "124"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {-0.4, 0, "0"},  // no "-0"
      {-0.004, 2, "0.00"},
      {-0.0, 1, "0.0"},
      {0.0, 2, "0.00"},
      {42, 0, "42"},
      {42, 3, "42.000"},
      {-7.25, 1, "-7.3"},
      // Stored just below the half; the 15-digit representation is exactly the half.
      {1.005, 2, "1.01"},
      {2.675, 2, "2.68"},
      {9.995, 2, "10.00"},
      {0.0005, 3, "0.001"},
      {0.125, 2, "0.13"},
      {3.14159, 3, "3.142"},
      {1234.5678, 2, "1234.57"},
      {123456789.123456789, 5, "123456789.12346"},  // only 15 digits survive
      {0.1, 20, "0.10000000000000000000"},
      {1e20, 1, "100000000000000000000.0"},
      {0.000001, 2, "0.00"},
      {999.9996, 3, "1000.000"},
      {kInf, 2, "Infinity"},
      {-kInf, 0, "-Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " F" << c.decimals;
  }
}

TEST(codec_FormatInt, Decimal) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-1), "-1");
  EXPECT_EQ(FormatInt(1234567890), "1234567890");
  EXPECT_EQ(FormatInt(INT64_MAX), "9223372036854775807");
  // The magnitude of INT64_MIN does not fit in int64_t, so negating it before writing the digits
  // would overflow.
  EXPECT_EQ(FormatInt(INT64_MIN), "-9223372036854775808");
}

TEST(codec_FormatPadded, ZeroPaddedCustomFormat) {
  // The second number is the least count of digits, and the sign is not part of it: -123 with 8
  // takes nine characters. Longer values are never cut, and a count of 0 still writes 5 as "5".
  const std::tuple<int64_t, int, const char*> cases[] = {
      {0, 8, "00000000"},
      {123, 8, "00000123"},
      {-123, 8, "-00000123"},
      {123456789, 8, "123456789"},
      {12345678, 8, "12345678"},
      {5, 1, "5"},
      {5, 0, "5"},
      {0, 1, "0"},
      {INT64_MIN, 8, "-9223372036854775808"},
  };
  for (const auto& [value, digits, text] : cases) EXPECT_EQ(FormatPadded(value, digits), text);
}

TEST(codec_ParseInt, Int32ParseInvariant) {
  // White space is allowed around the number but not between sign and digits. Leading zeros do not
  // count towards overflow, and the limit depends on the sign: 2147483648 is refused while
  // -2147483648 is INT32_MIN. A point, separator or exponent is refused even where the value would
  // be whole.
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"0", 0},
      {"42", 42},
      {"  42  ", 42},
      {"\t-17\n", -17},
      {" \v\f\r1\r\n", 1},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"00000000000000000000000012", 12},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"1.0", std::nullopt},
      {"1,000", std::nullopt},
      {"1e3", std::nullopt},
      {"- 1", std::nullopt},
      {"+-1", std::nullopt},
      {"12a", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
      {"\xd9\xa1", std::nullopt},  // ARABIC-INDIC DIGIT ONE
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseInt(text), value) << '"' << text << '"';
}

TEST(codec_ParseFloat, SingleParseInvariant) {
  // A digit is needed on at least one side of the point, and at least one after an 'e'. Group
  // separators are skipped only between the first digit and the point. Too small gives zero, too
  // large gives nullopt: the boundary lies halfway between FLT_MAX and 2^128, near 3.40282357e38,
  // so 3.40282356e38 still reads as FLT_MAX and 3.4028236e38 fails.
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"12.5", 12.5f},
      {" -2.5 ", -2.5f},
      {"\t\n+3\r", 3.f},
      {".5", 0.5f},
      {"5.", 5.f},
      {"-.25", -0.25f},
      {"1,234.5", 1234.5f},
      {"1,2,,3", 123.f},  // .NET takes a group separator anywhere after the first digit
      {"1,", 1.f},
      {"1e3", 1000.f},
      {"1E+07", 1e7f},
      {"1.5e-3", 0.0015f},
      {"2.5E0", 2.5f},
      {"0", 0.f},
      {"-0", 0.f},  // the legacy runtime gives positive zero
      {"0.1", 0.1f},
      {"3.4028235E+38", FLT_MAX},
      {"3.40282356e38", FLT_MAX},  // just below the rounding boundary to infinity
      {"1e-50", 0.f},              // underflow is zero
      {"1e-99999999999", 0.f},
      {"Infinity", kInfF},
      {"-Infinity", -kInfF},
      {"+Infinity", kInfF},
      {"infinity", kInfF},
      {" Infinity ", kInfF},
      {"NaN", std::numeric_limits<float>::quiet_NaN()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"", std::nullopt},
      {" ", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"+.", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"e5", std::nullopt},
      {",1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1.2,3", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"--1", std::nullopt},
      {"0x10", std::nullopt},
      {"1f", std::nullopt},
      {"Inf", std::nullopt},
      {"-NaN1", std::nullopt},
      {"1e1.5", std::nullopt},
      {"3.5e38", std::nullopt},  // OverflowException
      {"3.4028236e38", std::nullopt},
      {"-1e39", std::nullopt},
      {"1e400", std::nullopt},
      {"\xd9\xa1", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    const std::optional<float> parsed = ParseFloat(text);
    // Success is compared first and ends the test on a mismatch, so neither optional is read while
    // empty.
    ASSERT_EQ(parsed.has_value(), value.has_value()) << '"' << text << '"';
    if (value) {
      EXPECT_TRUE(Same(*parsed, *value)) << '"' << text << "\" parsed as " << *parsed;
    }
  }
}

TEST(codec_ParseDouble, DoubleParseInvariant) {
  // Range is judged on digits and exponent together: 1 with 39 zeros and e-40 is 0.1, while a
  // 30-digit number with e300 is about 1.2e329 and overflows, though each part alone would fit.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"0.1", 0.1},
      {"123,456.75", 123456.75},
      {"1e308", 1e308},
      {"1.7976931348623157E+308", DBL_MAX},
      {"4.94065645841247E-324", 4.9406564584124654e-324},
      {"1e-400", 0.0},
      {"0.000000000000000000000000000000000000000001e-300", 0.0},
      {"1000000000000000000000000000000000000000e-40", 0.1},
      {" -Infinity", -kInf},
      {"3.4e38", 3.4e38},
      {"1.8e308", std::nullopt},
      {"123456789012345678901234567890e300", std::nullopt},
      {"1e", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    const std::optional<double> parsed = ParseDouble(text);
    ASSERT_EQ(parsed.has_value(), value.has_value()) << '"' << text << '"';
    if (value) {
      EXPECT_TRUE(Same(*parsed, *value)) << '"' << text << "\" parsed as " << *parsed;
    }
  }
}

}  // namespace
}  // namespace engine::codec
