#pragma once
// Float curves over time (cubic Hermite between keys), for clips and for UI easing. A value
// type: no engine, no frame, no failure (a curve without keys reads 0).
#include <initializer_list>
#include <vector>

namespace engine {

// A key of a curve. Tangents are slopes (value per second) on each side of the key; an
// infinite tangent makes the segment it touches a step that holds the earlier key's value.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A float over time, cubic Hermite between keys and constant before the first key and after
// the last one. Used by clips and by UI easing.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line: both keys carry the line's slope.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat at both ends, so the value eases out of the start and into the end.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // 0 for a curve without keys.
  float Evaluate(float time) const;

  // Inserts the key in time order and returns its index, or -1 when a key already sits at
  // that time. Keys added by time and value only are flat.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }
  // Time of the last key (0 without keys).
  float endTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;  // sorted by time; equal times keep their given order
};

}  // namespace engine
