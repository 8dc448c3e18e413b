/*
 * Checks a clock that either follows the device or stands at a set time, along with the reading
 * and writing of dates and durations as text. Setting or advancing the clock changes state shared
 * by the whole process, so the tests that do it use a fixture that returns it to the device clock
 * afterwards. The UTC conversion depends on the TZ environment variable, which its test changes
 * and then restores. The text tests need no clock: they run tables of fixed local times and
 * durations through the parsers and formatters.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;
using engine::Clock;
using engine::LocalTime;

// Does not check the date: a day past the end of its month rolls on into the next, so callers must
// pass real dates.
LocalTime At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  return local_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

class SetClock : public ::testing::Test {
 protected:
  // Being in the destructor, this also runs when a failed ASSERT leaves the test early.
  ~SetClock() override { Clock::UseDeviceClock(); }
};

TEST_F(SetClock, StandsStillUntilAdvancedAndCrossesMidnightAndYears) {
  Clock::Set(At(2026, 12, 31, 23, 59));
  EXPECT_TRUE(Clock::isSet());
  EXPECT_EQ(Clock::Now(), At(2026, 12, 31, 23, 59));
  EXPECT_EQ(Clock::Now(), At(2026, 12, 31, 23, 59)) << "a set clock does not run";
  // Two minutes from 23:59 on 31 December carry through day, month and year at once.
  Clock::Advance(minutes{2});
  EXPECT_EQ(Clock::Now(), At(2027, 1, 1, 0, 1));
  Clock::Set(At(2028, 2, 28, 12));
  Clock::Advance(days{1});
  EXPECT_EQ(Clock::Now(), At(2028, 2, 29, 12)) << "leap day";
  Clock::UseDeviceClock();
  EXPECT_FALSE(Clock::isSet());
}

TEST_F(SetClock, AdvancingTheDeviceClockStopsItFirst) {
  // Nothing was set before, so the starting time is unknown; the test can only check that two
  // readings agree.
  Clock::Advance(hours{1});
  EXPECT_TRUE(Clock::isSet());
  LocalTime pinned = Clock::Now();
  EXPECT_EQ(Clock::Now(), pinned);
}

TEST(Clock, TurnsUtcInstantsIntoTheDevicesLocalTime) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may overwrite or release the text that getenv points to. The optional
  // keeps an unset TZ apart from an empty one.
  std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  struct Case {
    const char* tz;  // POSIX rules, so no time zone database is needed
    // In POSIX rules the offset is what is added to local time to reach UTC, so "CST-8" lies eight
    // hours ahead: 23:59 becomes 07:59 the next day. "EST5" lies five behind, at 18:59.
    LocalTime local;
  } cases[] = {{"UTC0", At(2026, 12, 22, 23, 59)},
               {"CST-8", At(2026, 12, 23, 7, 59)},
               {"EST5", At(2026, 12, 22, 18, 59)}};
  for (auto& c : cases) {
    setenv("TZ", c.tz, 1);
    // Makes the C library take up the new TZ value.
    tzset();
    sys_seconds utc = sys_days{year{2026} / December / 22} + hours{23} + minutes{59};
    EXPECT_EQ(Clock::ToLocal(utc), c.local) << c.tz;
  }
  if (before)
    setenv("TZ", before->c_str(), 1);
  else
    unsetenv("TZ");
  // Without this second call the last zone of the table could stay in force for later tests.
  tzset();
}

TEST(ClockText, DateTimesAreReadOnlyWhenWholeAndReal) {
  struct Case {
    const char* text;
    std::optional<LocalTime> want;
  } cases[] = {
      {"2026-12-31T23:59:00", At(2026, 12, 31, 23, 59)},
      {"2027-01-01T00:01:00", At(2027, 1, 1, 0, 1)},
      {"2028-02-29T08:00:05", At(2028, 2, 29, 8, 0, 5)},
      {"2026-02-29T08:00:00", std::nullopt},
      {"2026-12-31T24:00:00", std::nullopt},
      {"2026-12-31T23:59:60", std::nullopt},
      {"2026-12-31 23:59:00", std::nullopt},
      {"2026-12-31T23:59:00Z", std::nullopt},
      {"2026-12-31", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) {
    EXPECT_EQ(engine::ParseDateTime(c.text), c.want) << c.text;
    if (c.want) {
      // Each accepted text is also the one form written, so it must come back character for
      // character.
      EXPECT_EQ(engine::FormatDateTime(*c.want), c.text);
    }
  }
}

TEST(ClockText, DurationsAreNumberUnitPairs) {
  struct Case {
    const char* text;
    std::optional<seconds> want;
  } cases[] = {{"90s", seconds{90}},  {"2m", minutes{2}},         {"1h30m", minutes{90}},
               {"3d", days{3}},       {"0s", seconds{0}},         {"1d1s", seconds{86401}},
               {"", std::nullopt},    {"2", std::nullopt},        {"m", std::nullopt},
               {"-1m", std::nullopt}, {"1.5h", std::nullopt},     {"2w", std::nullopt},
               {"2m ", std::nullopt}, {"99999999d", std::nullopt}};
  // Pairs are added up, so "1d1s" is 86400 + 1 seconds. "99999999d" is about 8.6e12 seconds, which
  // 64 bits would hold, so the parser has a lower limit of its own.
  for (auto& c : cases) EXPECT_EQ(engine::ParseDuration(c.text), c.want) << '"' << c.text << '"';
}

TEST(LongDate, IsWrittenInTheInvariantFormAndReadBack) {
  struct Case {
    LocalTime at;
    const char* text;
  } cases[] = {{At(2026, 12, 22, 23, 59), "Tuesday, 22 December 2026"},
               {At(2015, 1, 5), "Monday, 05 January 2015"},
               {At(2027, 1, 1, 0, 1), "Friday, 01 January 2027"},
               {At(2028, 2, 29), "Tuesday, 29 February 2028"},
               {At(1, 1, 1), "Monday, 01 January 0001"}};
  for (auto& c : cases) {
    EXPECT_EQ(engine::FormatLongDate(c.at), c.text);
    // The text carries no time of day, so 23:59 is cut to the start of its day before comparing.
    EXPECT_EQ(engine::ParseLongDate(c.text), floor<days>(c.at)) << c.text;
  }
  // Every day of two years, a leap one among them, comes back as itself.
  for (local_days d = local_days{year{2027} / 1 / 1}; d < local_days{year{2029} / 1 / 1};
       d += days{1}) {
    // The added 13 hours must leave no trace in the text.
    std::string text = engine::FormatLongDate(d + hours{13});
    ASSERT_EQ(engine::ParseLongDate(text), d) << text;
  }
}

TEST(LongDate, TextsThatAreNotSuchADateReadAsNothing) {
  // The weekday has to match the date: 22 December 2026 is a Tuesday, so "Monday" is refused.
  for (const char* text :
       {"Monday, 22 December 2026", "Tuesday, 31 February 2026", "Tuesday 22 December 2026",
        "Tuesday, 22 Dec 2026", "22/12/2026", "2026-12-22", "Tuesday, 22 December 2026 10:00",
        "Dienstag, 22 Dezember 2026", "", "garbage"})
    EXPECT_FALSE(engine::ParseLongDate(text).has_value()) << text;
}

}  // namespace
