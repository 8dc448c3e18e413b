#pragma once
// The game's random source: one per engine, seeded from the engine's configuration, so that a
// headless run repeats exactly. Main thread only. An empty integer range gives its lower end;
// Random without a running engine throws std::logic_error.
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace engine {

// The game's random source; seeded so that headless runs repeat exactly.
class Random {
 public:
  // Integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max] (inclusive).
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static void InitState(uint64_t seed);
};

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  int Range(int min, int max);
  float Range(float min, float max);

 private:
  std::mt19937_64 engine_;
};

// A seed as a user writes it, on the command line or in a scenario: the one rule for both, so
// that a recorded seed always plays back.
inline constexpr const char* kSeedRule = "a whole number from 0 to 18446744073709551615";
inline std::optional<uint64_t> ParseSeed(std::string_view text) {
  uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

}  // namespace engine
