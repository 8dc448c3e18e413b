/*
 * Makes the game's sounds from formulas that give a sample value for a time in seconds. Each
 * public function synthesizes its clip on the first call and returns the same one from then on.
 * The two tunes share Music, which adds a lead, a bass and a short noise tick.
 */
#include "content/audio/Sounds.h"

#include <cmath>
#include <cstdint>

namespace content::sounds {

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

// A deterministic noise source, so that every run sounds the same.
float Noise(float t) {
  // Turns the time back into a sample number and scrambles its bits; the low 16 of them become a
  // value from -1 to just below 1.
  uint32_t x = static_cast<uint32_t>(t * kRate) * 2654435761u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<float>(x & 0xffff) / 32768.f - 1.f;
}

// Rises in a straight line, then falls as a square; length must exceed attack. With 0.01 and 0.25,
// the level at 0.13 is 0.5 squared, 0.25.
float Envelope(float t, float attack, float length) {
  if (t < attack) return t / attack;
  float r = 1 - (t - attack) / (length - attack);
  return r > 0 ? r * r : 0;
}

float Square(float phase) { return std::sin(phase) >= 0 ? 1.f : -1.f; }

// Equal-tempered note frequency from its distance to A4.
float Note(int semitonesFromA4) { return 440.f * std::pow(2.f, semitonesFromA4 / 12.f); }

std::shared_ptr<const engine::AudioClip> Music(const char* name, const int* melody, int notes,
                                               float beat, int bassRoot) {
  float length = notes * beat;
  // Captures the melody as a pointer, so the array must outlive the function's use; both callers
  // pass static ones.
  return engine::AudioClip::Synthesize(name, length, kRate, [=](float t) {
    int i = static_cast<int>(t / beat) % notes;
    float local = std::fmod(t, beat);
    float env = Envelope(local, 0.01f, beat);
    // -99 marks a rest. Other entries count semitones from A4, so 3 is about 523 Hz.
    float lead = melody[i] == -99 ? 0 : 0.18f * Square(kTau * Note(melody[i]) * t) * env;
    // The bass changes step every four beats and repeats after four such bars, which the 16 notes
    // of each tune fill exactly.
    int bar = static_cast<int>(t / (beat * 4)) % 4;
    static constexpr int kBassSteps[4] = {0, 5, 7, 3};
    float bass = 0.22f * std::sin(kTau * Note(bassRoot + kBassSteps[bar]) * t) *
                 Envelope(std::fmod(t, beat * 2), 0.02f, beat * 2);
    float hat = std::fmod(t, beat / 2) < 0.02f ? 0.05f * Noise(t) : 0;
    return lead + bass + hat;
  });
}

}  // namespace

std::shared_ptr<const engine::AudioClip> Swipe() {
  static auto clip = engine::AudioClip::Synthesize("Swipe", 0.18f, kRate, [](float t) {
    float sweep = 400 + 2400 * t / 0.18f;
    return 0.35f * Envelope(t, 0.03f, 0.18f) *
           (0.6f * Noise(t) + 0.4f * std::sin(kTau * sweep * t));
  });
  return clip;
}

std::shared_ptr<const engine::AudioClip> Hit() {
  static auto clip = engine::AudioClip::Synthesize("Hit", 0.3f, kRate, [](float t) {
    // The pitch heard is the slope of f times t, 120 - 400t, so it falls from 120 Hz to 0 just as
    // the clip ends.
    float f = 120 - 200 * t;
    // 0.75: the sine and the noise together stay within full scale.
    return 0.75f * Envelope(t, 0.005f, 0.3f) * (std::sin(kTau * f * t) + 0.3f * Noise(t));
  });
  return clip;
}

std::shared_ptr<const engine::AudioClip> Coin() {
  static auto clip = engine::AudioClip::Synthesize("Coin", 0.22f, kRate, [](float t) {
    float f = t < 0.07f ? Note(14) : Note(19);  // B5 then E6
    return 0.3f * Envelope(t, 0.003f, 0.22f) * std::sin(kTau * f * t);
  });
  return clip;
}

std::shared_ptr<const engine::AudioClip> Power() {
  static auto clip = engine::AudioClip::Synthesize("Power", 0.5f, kRate, [](float t) {
    static constexpr int kSteps[5] = {3, 7, 10, 15, 19};
    int i = static_cast<int>(t / 0.1f);
    // Five steps of 0.1 s fill the clip; the limit keeps the index in the table if rounding
    // reaches 5.
    float f = Note(kSteps[i > 4 ? 4 : i]);
    return 0.25f * Envelope(t, 0.01f, 0.5f) *
           (std::sin(kTau * f * t) + 0.4f * Square(kTau * f * t));
  });
  return clip;
}

std::shared_ptr<const engine::AudioClip> RunMusic() {
  static const int melody[] = {3, -99, 10, 7, 5, 7, 10, 12, 15, 12, 10, 7, 5, 3, 5, -99};
  // 16 must match the melody's length, as Music cannot check it; at 0.25 s a note the clip lasts 4
  // s.
  static auto clip = Music("RunMusic", melody, 16, 0.25f, -24);
  return clip;
}

std::shared_ptr<const engine::AudioClip> MenuMusic() {
  static const int melody[] = {0, 4, 7, 12, 11, 7, 4, -99, 2, 5, 9, 14, 12, 9, 5, -99};
  static auto clip = Music("MenuMusic", melody, 16, 0.4f, -21);
  return clip;
}

}  // namespace content::sounds
