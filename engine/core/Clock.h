#pragma once
// The local date and time the game reads. It is the device's clock unless a test or the
// scenario runner sets it; a set clock stands still until it is advanced, so a run that sets it
// reads the same dates every time.
// Read and set on the main thread; a text that is no date and time reads as nothing.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local date and time to the second (no time zone attached).
using LocalTime = std::chrono::local_seconds;

class Clock {
 public:
  static LocalTime Now();
  static void Set(LocalTime at);
  // Moves a set clock; an unset one first stops at the device's time.
  static void Advance(std::chrono::seconds by);
  // Back to the device's clock.
  static void UseDeviceClock();
  static bool isSet();
  // The device's local time at a UTC instant (its time zone and summer-time rules).
  static LocalTime ToLocal(std::chrono::sys_seconds utc);
};

// "2026-12-31T23:59:00"; nullopt unless the text is a real date and time of that form.
std::optional<LocalTime> ParseDateTime(std::string_view text);
std::string FormatDateTime(LocalTime t);

// A span of whole seconds written as number-unit pairs: "90s", "2m", "1h30m", "3d".
std::optional<std::chrono::seconds> ParseDuration(std::string_view text);

// The culture-independent English weekday name: "Tuesday".
std::string FormatWeekday(LocalTime t);
// The culture-independent long date "dddd, dd MMMM yyyy": "Tuesday, 22 December 2026".
std::string FormatLongDate(LocalTime t);
// nullopt unless the text is such a date of the calendar with its right weekday.
std::optional<std::chrono::local_days> ParseLongDate(std::string_view text);

}  // namespace engine
