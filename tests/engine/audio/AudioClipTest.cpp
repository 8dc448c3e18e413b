/*
 * Checks how AudioClip makes its samples and hands them out, from a wave function and from PCM
 * data. Small clips with easily computed samples are read back through samples() and GetData(),
 * including reads past both ends. A table of bad arguments then checks that the factory functions
 * throw when called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioClip.h"

using engine::AudioClip;

namespace {

TEST(AudioClip, ASynthesizedClipSamplesItsWaveAtEachSamplesTime) {
  // The wave returns its own time, so sample i must equal i / 8000; half a second at 8000 Hz gives
  // 4000 frames.
  auto ramp = AudioClip::Synthesize("ramp", 0.5f, 8000, [](float t) { return t; });
  EXPECT_EQ(ramp->frames(), 4000);
  EXPECT_EQ(ramp->channels(), 1);
  EXPECT_FLOAT_EQ(ramp->length(), 0.5f);
  EXPECT_TRUE(ramp->generated());
  auto all = ramp->samples();
  ASSERT_EQ(all.size(), 4000u);
  EXPECT_FLOAT_EQ(all[0], 0);
  EXPECT_FLOAT_EQ(all[2000], 0.25f);
  EXPECT_FLOAT_EQ(all[3999], 3999.f / 8000);

  // Reads that run off either end are silent there.
  std::vector<float> tail(8, -1);
  // Only frames 3998 and 3999 exist, so the other six entries must be written as 0. The buffer
  // starts at -1 to tell written silence from entries left untouched.
  ramp->GetData(tail, 3998);
  EXPECT_FLOAT_EQ(tail[0], 3998.f / 8000);
  EXPECT_FLOAT_EQ(tail[1], 3999.f / 8000);
  for (size_t i = 2; i < tail.size(); ++i) EXPECT_EQ(tail[i], 0) << i;
  std::vector<float> head(4, -1);
  // Offset -2 puts two silent entries ahead of the clip: head[2] is sample 0 and head[3] is sample
  // 1, or 1 / 8000.
  ramp->GetData(head, -2);
  EXPECT_EQ(head[0], 0);
  EXPECT_EQ(head[1], 0);
  EXPECT_FLOAT_EQ(head[3], 1.f / 8000);
}

TEST(AudioClip, PcmFramesInterleaveTheirChannels) {
  // Six values on two channels are three frames, and three frames at 4 Hz last 0.75 seconds.
  auto stereo = AudioClip::FromSamples("pcm", 2, 4, {0, 1, 2, 3, 4, 5});
  EXPECT_EQ(stereo->frames(), 3);
  EXPECT_FLOAT_EQ(stereo->length(), 0.75f);
  EXPECT_FALSE(stereo->generated());
  std::vector<float> out(4, -1);
  // The offset counts frames, not values: frame 1 starts at value index 2, so four entries take
  // frames 1 and 2.
  stereo->GetData(out, 1);
  EXPECT_EQ(out, (std::vector<float>{2, 3, 4, 5}));
}

// The factory call is wrapped in a function so that it runs inside EXPECT_THROW and not while the
// table is being built.
struct BadClip {
  const char* name;
  std::function<void()> make;
};
void PrintTo(const BadClip& c, std::ostream* os) { *os << c.name; }

class UnplayableClips : public ::testing::TestWithParam<BadClip> {};

// A bad clip has to fail in the factory itself; even a null wave or generator may not wait until
// the first read.
TEST_P(UnplayableClips, AreRefusedWhenMade) {
  EXPECT_THROW(GetParam().make(), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, UnplayableClips,
    ::testing::Values(
        BadClip{"no_channels", [] { AudioClip::FromSamples("c", 0, 8000, {0}); }},
        BadClip{"no_frequency", [] { AudioClip::FromSamples("c", 1, 0, {0}); }},
        BadClip{"partial_frame",
                [] {
                  // Three values on two channels would leave the second frame without its
                  // right-hand value.
                  AudioClip::FromSamples("c", 2, 8000, {0, 1, 2});
                }},
        BadClip{"negative_length",
                [] { AudioClip::Synthesize("c", -1, 8000, [](float) { return 0.f; }); }},
        BadClip{"no_wave", [] { AudioClip::Synthesize("c", 1, 8000, nullptr); }},
        BadClip{"no_generator", [] { AudioClip::FromGenerator("c", 10, 1, 8000, nullptr); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
