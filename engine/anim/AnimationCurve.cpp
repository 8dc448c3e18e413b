/*
 * Keeps keys sorted by time and evaluates between them. The constructor sorts, the factories build
 * one or two keys with fitting tangents, and AddKey inserts in place, so Evaluate can find its
 * segment by binary search. Outside the keyed range the end values hold.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Two inner keys at one time make a jump: with (1, 0) then (1, 5) the curve runs to 0 and reads
  // 5 from time 1 on, so their order matters.
  std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  // Equal times would divide by zero below; the start value wins.
  if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart}};
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve{{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart}};
  // Tangents default to 0, so from 0 to 1 a quarter of the way reads 0.156.
  return AnimationCurve{{timeStart, valueStart}, {timeEnd, valueEnd}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  if (timeStart == timeEnd) return AnimationCurve{{timeStart, value}};
  return AnimationCurve{{timeStart, value}, {timeEnd, value}};
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // NaN compares false everywhere; it would otherwise fall through to a search past the end.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key later than time. The two returns above ensure it is neither the first key nor
  // past the end.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  float span = b.time - a.time;  // > 0: a.time <= time < b.time
  // Tangents are per second while s runs from 0 to 1, so they are scaled by the span: slope 5 over
  // 2 seconds gives 10.
  float m0 = a.outTangent * span;
  float m1 = b.inTangent * span;
  // An infinite tangent would turn the sum below into infinity or NaN.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;
  float s = (time - a.time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // The first key not earlier than the new one, so a key at the same time can only be found here.
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
  if (at != keys_.end() && at->time == key.time) return -1;
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

}  // namespace engine
