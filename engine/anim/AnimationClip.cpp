/*
 * Builds clips through chained setters. Each curve setter finds or makes the binding for a path
 * and property, replaces its curves, then has the keyed length measured again and the revision
 * raised. Wrap mode and explicit length leave the revision alone, since neither changes a binding.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

AnimationClip::AnimationClip(std::string name, WrapMode wrapMode)
    : name_(std::move(name)), wrapMode_(wrapMode) {}

AnimationClip& AnimationClip::SetWrapMode(WrapMode mode) {
  wrapMode_ = mode;
  return *this;
}

AnimationClip& AnimationClip::SetLength(float seconds) {
  // A negative or NaN length becomes 0, which makes length() fall back to the keyed length.
  length_ = std::max(0.f, seconds);
  return *this;
}

// The reference points into bindings_, so it is good only until another binding is appended.
AnimationClip::Binding& AnimationClip::BindingFor(std::string_view path, Property property) {
  for (Binding& b : bindings_)
    if (b.path == path && b.property == property) return b;
  Binding& b = bindings_.emplace_back();
  b.path = std::string(path);
  b.property = property;
  return b;
}

void AnimationClip::Edited() {
  // Measured from scratch because the curve just replaced may have been the longest.
  keyedLength_ = 0;
  for (const Binding& b : bindings_)
    for (const AnimationCurve& c : b.curves) keyedLength_ = std::max(keyedLength_, c.endTime());
  ++revision_;
}

AnimationClip& AnimationClip::Curve(std::string_view path, Property property, Axis axis,
                                    AnimationCurve curve) {
  BindingFor(path, property).curves[static_cast<int>(axis)] = std::move(curve);
  Edited();
  return *this;
}

AnimationClip& AnimationClip::Curve(std::string_view path, Property property, AnimationCurve x,
                                    AnimationCurve y, AnimationCurve z) {
  Binding& b = BindingFor(path, property);
  b.curves[0] = std::move(x);
  b.curves[1] = std::move(y);
  b.curves[2] = std::move(z);
  Edited();
  return *this;
}

AnimationClip& AnimationClip::Curve(std::string_view path, Property property,
                                    std::initializer_list<VectorKey> keys) {
  // Keys may come in any time order; the curve constructor sorts each axis.
  std::vector<Keyframe> axes[3];
  for (const VectorKey& k : keys)
    for (int i = 0; i < 3; ++i) axes[i].push_back({k.time, k.value[i]});
  return Curve(path, property, AnimationCurve(std::move(axes[0])),
               AnimationCurve(std::move(axes[1])), AnimationCurve(std::move(axes[2])));
}

}  // namespace engine
