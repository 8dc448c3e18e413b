// Invariant number text as the legacy .NET Framework / Mono runtime writes and reads it.
//
// Formatting works like the runtime's NUMBER buffer: the value's decimal digits, rounded half away
// from zero at a digit position (the runtime's RoundNumber), then laid out. The digits come from
// std::to_chars, which gives the exact decimal expansion of a binary value when asked for enough
// digits (at most 767 significant digits for a double), so no float-to-decimal code lives here.
//   "G" (Single.ToString, 7 digits; Double.ToString, 15 digits): round to the precision; with
//     decimal exponent x of the rounded value (d.ddd * 10^x) write scientific when x >= precision
//     or x < -4 (that is: 1E-05 but 0.0001), fixed otherwise; no trailing zeros, no trailing ".";
//     exponent "E+XX"/"E-XX" with at least two digits; zero, -0 too, is "0".
//   "F<n>": first round to 15 significant digits (the runtime only keeps 15 for a double), then at
//     n decimals, both half away from zero; so 1.005 (1.00499999999999989...) -> 1.005 -> "1.01".
// Parsing hands a validated, separator-free copy of the text to FromChars (correctly rounded).
// Single.Parse parses a double and narrows it, as the legacy runtimes do.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/codec/Chars.h"
#include "engine/codec/Codec.h"

namespace engine::codec {
namespace {

// The significant digits of a Decimal, in place: every double's exact expansion fits, so that
// formatting a number (the score, every frame) takes nothing from the heap.
class Digits {
 public:
  static constexpr size_t kCapacity = 776;
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  char& operator[](size_t i) { return data_[i]; }
  char operator[](size_t i) const { return data_[i]; }
  void push_back(char c) { data_[n_++] = c; }
  void append(std::string_view s) {
    std::copy(s.begin(), s.end(), data_ + n_);
    n_ += s.size();
  }
  void resize(size_t n) { n_ = std::min(n, n_); }  // only ever shortened
  // Drops the trailing zeros.
  void TrimZeros() {
    while (n_ > 0 && data_[n_ - 1] == '0') --n_;
  }
  std::string_view view() const { return {data_, n_}; }

 private:
  char data_[kCapacity];
  size_t n_ = 0;
};

// value = 0.digits * 10^scale; digits has no trailing zeros; zero has no digits and no sign.
struct Decimal {
  bool negative = false;
  Digits digits;
  int scale = 0;
};

Decimal ExactDecimal(double value) {
  Decimal d;
  if (value == 0) return d;
  // "-d.ddd…e±x": 766 digits after the point cover every double's exact expansion (at most 774
  // characters in all). About half a microsecond per call, far below anything that matters here.
  char buf[800];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  // libc++ before 14 (emscripten's) has no floating-point to_chars; the C library's printf
  // (musl's) writes the exact expansion too.
  const int n = std::snprintf(buf, sizeof buf, "%.766e", value);
  std::string_view text(buf, static_cast<size_t>(n));
#else
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 766);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
#endif
  if (text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  d.digits.push_back(text[0]);
  d.digits.append(text.substr(2, e - 2));
  d.digits.TrimZeros();
  int exponent = 0;
  const char* expBegin = text.data() + e + 1;
  if (*expBegin == '+') ++expBegin;
  std::from_chars(expBegin, text.data() + text.size(), exponent);
  d.scale = exponent + 1;
  return d;
}

// Keeps the first `pos` digits, rounding half away from zero (pos may be <= 0).
void RoundHalfUp(Decimal& d, int pos) {
  Digits& dig = d.digits;
  size_t keep = pos <= 0 ? 0 : static_cast<size_t>(pos);
  if (pos >= 0 && keep < dig.size() && dig[keep] >= '5') {
    while (keep > 0 && dig[keep - 1] == '9') --keep;
    if (keep > 0) {
      ++dig[keep - 1];
    } else {
      ++d.scale;
      dig[0] = '1';
      keep = 1;
    }
  } else {
    keep = std::min(keep, dig.size());
    while (keep > 0 && dig[keep - 1] == '0') --keep;
  }
  dig.resize(keep);
  if (dig.empty()) d = Decimal{};
}

std::optional<std::string> Symbol(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return std::nullopt;
}

std::string FormatGeneral(double value, int precision) {
  if (auto symbol = Symbol(value)) return *symbol;
  Decimal d = ExactDecimal(value);
  RoundHalfUp(d, precision);
  if (d.digits.empty()) return "0";

  std::string out = d.negative ? "-" : "";
  const int exponent = d.scale - 1;
  const bool scientific = exponent >= precision || exponent < -4;
  const int intDigits = scientific ? 1 : d.scale;  // digits before the point
  const int n = static_cast<int>(d.digits.size());
  if (intDigits > 0) {
    for (int i = 0; i < intDigits; ++i) out.push_back(i < n ? d.digits[i] : '0');
  } else {
    out.push_back('0');
  }
  if (n > intDigits) {
    out.push_back('.');
    out.append(static_cast<size_t>(std::max(0, -intDigits)), '0');
    out.append(d.digits.view().substr(static_cast<size_t>(std::max(0, intDigits))));
  }
  if (scientific) {
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
  }
  return out;
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Double.Parse(s, InvariantCulture) with NumberStyles.Float | NumberStyles.AllowThousands.
std::optional<double> ParseFloating(std::string_view text) {
  const std::string_view s = TrimWhite(text);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (EqualsIgnoreCase(s, "Infinity") || EqualsIgnoreCase(s, "+Infinity")) return kInf;
  if (EqualsIgnoreCase(s, "-Infinity")) return -kInf;
  if (EqualsIgnoreCase(s, "NaN")) return std::numeric_limits<double>::quiet_NaN();

  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string intDigits, fracDigits;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      (point ? fracDigits : intDigits).push_back(c);
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == ',' && !point && !intDigits.empty()) {
      // group separator: anywhere after the first digit of the integer part
    } else {
      break;
    }
  }
  if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    if (j < s.size() && IsDigit(s[j])) {  // otherwise the "e" is left over and refused below
      for (; j < s.size() && IsDigit(s[j]); ++j) {
        exponent = std::min(exponent * 10 + (s[j] - '0'), 999999L);  // saturates like .NET
      }
      if (expNegative) exponent = -exponent;
      i = j;
    }
  }
  if (i != s.size()) return std::nullopt;

  std::string clean = negative ? "-" : "";
  clean += intDigits.empty() ? "0" : intDigits;
  if (!fracDigits.empty()) clean.append(".").append(fracDigits);
  clean.append("e").append(std::to_string(exponent));
  double value = 0;
  const auto res = FromChars(clean.data(), clean.data() + clean.size(), value);
  if (res.ptr != clean.data() + clean.size()) return std::nullopt;
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow is an error (.NET throws OverflowException); underflow gives zero. The value's
    // order of magnitude is that of its first non-zero digit.
    const std::string all = intDigits + fracDigits;
    const size_t first = all.find_first_not_of('0');
    const long leading = static_cast<long>(intDigits.size()) - 1 - static_cast<long>(first);
    if (first == std::string::npos || leading + exponent < 0) return 0.0;
    return std::nullopt;
  }
  if (res.ec != std::errc()) return std::nullopt;
  if (value == 0) value = 0;  // the legacy runtime parses "-0" as positive zero
  return value;
}

}  // namespace

std::string FormatFloat(float value) { return FormatGeneral(value, 7); }
std::string FormatDouble(double value) { return FormatGeneral(value, 15); }

std::string FormatInt(int64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string FormatFixed(double value, int decimals) {
  if (auto symbol = Symbol(value)) return *symbol;
  decimals = std::clamp(decimals, 0, 99);
  Decimal d = ExactDecimal(value);
  RoundHalfUp(d, 15);
  RoundHalfUp(d, d.scale + decimals);

  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  const auto digitAt = [&](int i) { return i >= 0 && i < n ? d.digits[i] : '0'; };
  if (d.scale > 0) {
    for (int i = 0; i < d.scale; ++i) out.push_back(digitAt(i));
  } else {
    out.push_back('0');
  }
  if (decimals > 0) {
    out.push_back('.');
    for (int k = 0; k < decimals; ++k) out.push_back(digitAt(d.scale + k));
  }
  return out;
}

std::string FormatPadded(int64_t value, int minDigits) {
  // The magnitude as unsigned, so that INT64_MIN has one too.
  const uint64_t magnitude =
      value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  const auto digits = static_cast<size_t>(res.ptr - buf);
  std::string out = value < 0 ? "-" : "";
  const size_t wanted = minDigits > 0 ? static_cast<size_t>(minDigits) : 1;
  if (digits < wanted) out.append(wanted - digits, '0');
  out.append(buf, digits);
  return out;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  std::string_view s = TrimWhite(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // |INT32_MIN| fits; stop accumulating once past it so long digit runs cannot overflow.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    magnitude = std::min(magnitude * 10 + (c - '0'), kLimit + 1);
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

std::optional<float> ParseFloat(std::string_view text) {
  const std::optional<double> wide = ParseFloating(text);
  if (!wide) return std::nullopt;
  // Finite doubles from halfway between FLT_MAX and 2^128 up round to infinity: OverflowException.
  constexpr double kFloatOverflow = 0x1.ffffffp+127;
  if (std::isfinite(*wide) && std::fabs(*wide) >= kFloatOverflow) return std::nullopt;
  return static_cast<float>(*wide);
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating(text); }

}  // namespace engine::codec
