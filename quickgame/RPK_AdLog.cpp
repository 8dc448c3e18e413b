/*
 * Builds the name tables from the same macro lists that define the enumerations, so index and name
 * stay in step.
 */
#include "quickgame/RPK_AdLog.h"

#include <array>

namespace {

#define RPK_NAME(name) #name,

template <class E, size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, E value) {
  // A negative value becomes a huge size_t, so one comparison covers both ends of the range.
  const auto i = static_cast<size_t>(value);
  return i < N ? names[i] : std::string_view();
}

constexpr std::array<std::string_view, 4> kTypes{RPK_AD_TYPES(RPK_NAME)};
constexpr std::array<std::string_view, 4> kEvents{RPK_AD_EVENTS(RPK_NAME)};
constexpr std::array<std::string_view, 4> kStatuses{RPK_AD_STATUSES(RPK_NAME)};

#undef RPK_NAME

}  // namespace

std::string_view NameOf(RPK_AdType value) { return Lookup(kTypes, value); }
std::string_view NameOf(RPK_AdEvent value) { return Lookup(kEvents, value); }
std::string_view NameOf(RPK_AdStatus value) { return Lookup(kStatuses, value); }
