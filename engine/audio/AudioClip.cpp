/*
 * Makes clips from given samples, a generator or a wave function, and reads them back as
 * interleaved floats. The factories check their input before building, and Synthesize wraps its
 * wave in a generator and goes through FromGenerator. GetData reads any window, asking the
 * generator directly when there is one, while samples() renders a generated clip whole, once, and
 * keeps the result.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
void CheckFormat(const std::string& name, int channels, int frequency) {
  // Later divisions by channels and frequency, here and in length(), rely on both being at least
  // 1.
  if (channels < 1)
    throw std::invalid_argument("audio clip \"" + name + "\": needs at least one channel");
  if (frequency < 1)
    throw std::invalid_argument("audio clip \"" + name + "\": needs a positive frequency");
}
}  // namespace

// Token is private, so make_shared can call this public constructor while outside code cannot name
// the type it needs.
AudioClip::AudioClip(Token, std::string name, int64_t frames, int channels, int frequency,
                     std::vector<float> samples, Generator generator)
    : name_(std::move(name)),
      frames_(frames),
      channels_(channels),
      frequency_(frequency),
      generator_(std::move(generator)),
      samples_(std::move(samples)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels,
                                                        int frequency, std::vector<float> samples) {
  // Must come first: the remainder below would divide by zero with no channels.
  CheckFormat(name, channels, frequency);
  if (samples.size() % static_cast<size_t>(channels) != 0)
    throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(samples.size()) +
                                " samples do not make whole frames of " + std::to_string(channels) +
                                " channels");
  int64_t frames = static_cast<int64_t>(samples.size()) / channels;
  return std::make_shared<const AudioClip>(Token{}, std::move(name), frames, channels, frequency,
                                           std::move(samples), nullptr);
}

std::shared_ptr<const AudioClip> AudioClip::FromGenerator(std::string name, int64_t frames,
                                                          int channels, int frequency,
                                                          Generator generator) {
  CheckFormat(name, channels, frequency);
  if (frames < 0) throw std::invalid_argument("audio clip \"" + name + "\": negative length");
  if (!generator) throw std::invalid_argument("audio clip \"" + name + "\": no generator");
  return std::make_shared<const AudioClip>(Token{}, std::move(name), frames, channels, frequency,
                                           std::vector<float>(), std::move(generator));
}

std::shared_ptr<const AudioClip> AudioClip::Synthesize(std::string name, float seconds,
                                                       int frequency,
                                                       std::function<float(float t)> wave) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(seconds >= 0)) throw std::invalid_argument("audio clip \"" + name + "\": negative length");
  if (!wave) throw std::invalid_argument("audio clip \"" + name + "\": no wave function");
  // Half a second at 44100 gives 22050 frames. A frequency below 1 only avoids the division here;
  // FromGenerator then throws for it.
  int64_t frames = frequency > 0 ? std::llround(static_cast<double>(seconds) * frequency) : 0;
  double step = frequency > 0 ? 1.0 / frequency : 0;
  return FromGenerator(
      std::move(name), frames, 1, frequency,
      [wave = std::move(wave), step](std::span<float> out, int64_t first) {
        // Time comes from the absolute frame index, not a running sum, so a frame gets the same
        // value whichever block it is read in.
        for (size_t i = 0; i < out.size(); ++i)
          out[i] =
              wave(static_cast<float>(static_cast<double>(first + static_cast<int64_t>(i)) * step));
      });
}

void AudioClip::GetData(std::span<float> out, int64_t firstFrame) const {
  // Silence first, so whatever the clip does not cover is already right when the copy is skipped
  // or partial.
  std::fill(out.begin(), out.end(), 0.f);
  int64_t wanted = static_cast<int64_t>(out.size()) / channels_;
  int64_t from = std::max<int64_t>(firstFrame, 0);
  // For a 100-frame stereo clip, 40 floats from frame 90 want 20 frames: 90 to 100 are filled and
  // the last 20 floats stay 0. From frame -5, filling starts 10 floats in and covers frames 0 to
  // 15.
  int64_t to = std::min<int64_t>(firstFrame + wanted, frames_);
  if (from >= to) return;
  std::span<float> inside = out.subspan(static_cast<size_t>((from - firstFrame) * channels_),
                                        static_cast<size_t>((to - from) * channels_));
  if (generator_) {  // the generator is pure, so reading here never races the cache
    generator_(inside, from);
    return;
  }
  std::span<const float> all = samples();
  std::copy_n(all.begin() + (from * channels_), inside.size(), inside.begin());
}

std::span<const float> AudioClip::samples() const {
  if (generator_) {
    // Threads arriving during the first render wait for it, and later calls leave samples_
    // untouched, so the returned span holds as long as the clip does. If the generator throws, the
    // flag stays unset and the next call tries again.
    std::call_once(rendered_, [this] {
      std::vector<float> data(static_cast<size_t>(frames_ * channels_));
      generator_(data, 0);
      samples_ = std::move(data);
    });
  }
  return samples_;
}

}  // namespace engine
