#pragma once
// Clips: named curves that pose an object and its descendants, with a length and a wrap mode.
// Built by the content on the main thread, then shared read-only by every Animation that plays
// them, so no frame copies them. Data only: no step of the frame, nothing that fails.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"

namespace engine {

// What happens when a clip's time runs past its length. Default defers to the clip, then to
// the Animation component, and is Once when nobody chose.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// A vector value at a time, for posing all three components of a property at once.
struct VectorKey {
  float time = 0;
  Vector3 value{0};
};

// Curves that pose an object and its descendants over time. Built once (mostly from code),
// then shared read-only by every Animation that plays it.
class AnimationClip {
 public:
  enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
  enum class Axis { X, Y, Z };

  // One animated property of one object. A component without keys is left alone.
  struct Binding {
    std::string path;  // below the animated object; "" is the object itself
    Property property = Property::LocalPosition;
    AnimationCurve curves[3];
  };

  explicit AnimationClip(std::string name, WrapMode wrapMode = WrapMode::Default);
  static std::shared_ptr<AnimationClip> Create(std::string name,
                                               WrapMode wrapMode = WrapMode::Default) {
    return std::make_shared<AnimationClip>(std::move(name), wrapMode);
  }

  const std::string& name() const { return name_; }
  WrapMode wrapMode() const { return wrapMode_; }
  AnimationClip& SetWrapMode(WrapMode mode);
  // The time of the latest key unless a length was set.
  float length() const { return length_ > 0 ? length_ : keyedLength_; }
  AnimationClip& SetLength(float seconds);

  // Sets one component's curve of a binding, making the binding on first use.
  AnimationClip& Curve(std::string_view path, Property property, Axis axis, AnimationCurve curve);
  // Sets the three components' curves; an empty curve leaves its component alone.
  AnimationClip& Curve(std::string_view path, Property property, AnimationCurve x, AnimationCurve y,
                       AnimationCurve z);
  // Flat keys on all three components.
  AnimationClip& Curve(std::string_view path, Property property,
                       std::initializer_list<VectorKey> keys);

  const std::vector<Binding>& bindings() const { return bindings_; }
  // Changes with every edit, so players that resolved the bindings know to do it again.
  uint64_t revision() const { return revision_; }

 private:
  Binding& BindingFor(std::string_view path, Property property);
  void Edited();

  std::string name_;
  WrapMode wrapMode_;
  float length_ = 0;
  float keyedLength_ = 0;
  std::vector<Binding> bindings_;
  uint64_t revision_ = 1;
};

}  // namespace engine
