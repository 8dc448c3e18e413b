/*
 * Keeps one optional set time for the whole process and converts between local times, std::tm
 * fields and fixed-form English text. Reading the time takes the set value if there is one, else
 * the system clock turned local. A date text goes through ReadWhole and DayOf, and counts only if
 * writing the result gives the same text again. Nothing here locks, so setting and reading must
 * stay on one thread.
 */
#include "engine/core/Clock.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <charconv>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace engine {

namespace {

using namespace std::chrono;

std::optional<LocalTime>& SetTime() {
  static std::optional<LocalTime> at;
  return at;
}

std::tm ToTm(LocalTime t) {
  // floor, not truncation, keeps times before 1970 right: one second before the epoch is
  // 1969-12-31 with 23:59:59 left over, not a negative time of day.
  local_days day = floor<days>(t);
  year_month_day ymd{day};
  hh_mm_ss<seconds> hms{t - day};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(hms.hours().count());
  tm.tm_min = static_cast<int>(hms.minutes().count());
  tm.tm_sec = static_cast<int>(hms.seconds().count());
  tm.tm_wday = static_cast<int>(weekday{day}.c_encoding());
  return tm;
}

std::optional<local_days> DayOf(const std::tm& tm) {
  year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                     day{static_cast<unsigned>(tm.tm_mday)}};
  // Refuses what get_time lets through, such as 30 February, which local_days would carry into
  // March, or the day 0 left when the text ended early.
  if (!ymd.ok()) return std::nullopt;
  return local_days{ymd};
}

// Reads the whole text with a std::get_time format in the classic locale, whatever the
// process's locale says.
std::optional<std::tm> ReadWhole(std::string_view text, const char* format) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  std::tm tm{};
  in >> std::get_time(&tm, format);
  // Must be tested before reading on: if get_time already reached the end, the next read can set
  // the fail bit on a good text. After it only eof counts.
  if (in.fail()) return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;
  return tm;
}

}  // namespace

LocalTime Clock::Now() {
  if (SetTime()) return *SetTime();
  return ToLocal(floor<seconds>(system_clock::now()));
}

void Clock::Set(LocalTime at) { SetTime() = at; }

void Clock::Advance(std::chrono::seconds by) { SetTime() = Now() + by; }

void Clock::UseDeviceClock() { SetTime().reset(); }

bool Clock::isSet() { return SetTime().has_value(); }

LocalTime Clock::ToLocal(sys_seconds utc) {
  std::time_t t = static_cast<std::time_t>(utc.time_since_epoch().count());
  std::tm tm{};
  // If the conversion fails, the UTC reading itself serves as the local time.
  if (!localtime_r(&t, &tm)) return LocalTime{utc.time_since_epoch()};
  auto day = DayOf(tm);
  if (!day) return LocalTime{utc.time_since_epoch()};
  return *day + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

std::optional<LocalTime> ParseDateTime(std::string_view text) {
  auto tm = ReadWhole(text, "%Y-%m-%dT%H:%M:%S");
  // get_time allows second 60, which the sum below would carry into the next minute.
  if (!tm || tm->tm_sec > 59) return std::nullopt;
  auto day = DayOf(*tm);
  if (!day) return std::nullopt;
  LocalTime t = *day + hours{tm->tm_hour} + minutes{tm->tm_min} + seconds{tm->tm_sec};
  // get_time stops quietly at the end of a shorter text and takes single digits; only the
  // exact form counts.
  if (FormatDateTime(t) != text) return std::nullopt;
  return t;
}

std::string FormatDateTime(LocalTime t) {
  return fmt::format(std::locale::classic(), "{:%Y-%m-%dT%H:%M:%S}", ToTm(t));
}

std::optional<std::chrono::seconds> ParseDuration(std::string_view text) {
  // Bounds each number and the running total. The largest product, 3162240000 * 86400, is far
  // below the int64_t maximum, so the sum cannot overflow before it is checked.
  constexpr int64_t kLimit = int64_t{100} * 366 * 86400;  // a century is plenty for any test
  if (text.empty()) return std::nullopt;
  int64_t total = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  // Pairs add up in any order: "1h30m" gives 3600 + 30 * 60 = 5400.
  while (p < end) {
    int64_t n = 0;
    auto [next, ec] = std::from_chars(p, end, n);
    // A number with no unit after it ends here, before *next would read past the text.
    if (ec != std::errc() || next == end || n < 0 || n > kLimit) return std::nullopt;
    int64_t unit = 0;
    switch (*next) {
      case 's':
        unit = 1;
        break;
      case 'm':
        unit = 60;
        break;
      case 'h':
        unit = 3600;
        break;
      case 'd':
        unit = 86400;
        break;
      default:
        return std::nullopt;
    }
    total += n * unit;
    if (total > kLimit) return std::nullopt;
    p = next + 1;
  }
  return std::chrono::seconds{total};
}

std::string FormatWeekday(LocalTime t) {
  return fmt::format(std::locale::classic(), "{:%A}", ToTm(t));
}

std::string FormatLongDate(LocalTime t) {
  return fmt::format(std::locale::classic(), "{:%A, %d %B %Y}", ToTm(t));
}

std::optional<std::chrono::local_days> ParseLongDate(std::string_view text) {
  auto tm = ReadWhole(text, "%A, %d %B %Y");
  if (!tm) return std::nullopt;
  // DayOf ignores the weekday read, so "Monday, 22 December 2026" still gives a day here; the
  // comparison below refuses it.
  auto day = DayOf(*tm);
  // Written back, the date must give the same text: that checks the weekday and refuses the
  // abbreviations and short fields get_time also takes.
  if (!day || FormatLongDate(*day) != text) return std::nullopt;
  return day;
}

}  // namespace engine
