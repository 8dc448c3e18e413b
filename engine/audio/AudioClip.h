#pragma once
// Sounds as data: samples held or made on demand by a generator, shared read-only once made. Made
// on the main thread; a backend may read them from its mixing thread, which is why a clip never
// changes. Making a clip that cannot be played throws std::invalid_argument.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound: interleaved float samples in [-1, 1], held as PCM or made on demand by a
// generator. Shared by pointer and never changed after it is made, so a backend may convert
// it once and keep the result for as long as it holds the pointer.
class AudioClip {
 public:
  // Fills out (interleaved, out.size() / channels frames) starting at firstFrame. Called from
  // whatever thread reads the clip, so it must depend on its arguments only.
  using Generator = std::function<void(std::span<float> out, int64_t firstFrame)>;

  // Throw std::invalid_argument for a clip that cannot be played: no channels, no frequency,
  // a sample count that does not split into whole frames, a negative length.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                      std::vector<float> samples);
  static std::shared_ptr<const AudioClip> FromGenerator(std::string name, int64_t frames,
                                                        int channels, int frequency,
                                                        Generator generator);
  // Mono; wave gets the time in seconds of each sample.
  static std::shared_ptr<const AudioClip> Synthesize(std::string name, float seconds, int frequency,
                                                     std::function<float(float t)> wave);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int64_t frames() const { return frames_; }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
  bool generated() const { return static_cast<bool>(generator_); }

  // Interleaved samples from firstFrame on; whatever lies outside the clip reads as silence.
  void GetData(std::span<float> out, int64_t firstFrame) const;
  // The whole clip; a generated one is made on first use (safe from any thread).
  std::span<const float> samples() const;

 private:
  struct Token {};

 public:
  AudioClip(Token, std::string name, int64_t frames, int channels, int frequency,
            std::vector<float> samples, Generator generator);

 private:
  std::string name_;
  int64_t frames_;
  int channels_;
  int frequency_;
  Generator generator_;
  mutable std::vector<float> samples_;
  mutable std::once_flag rendered_;
};

}  // namespace engine
