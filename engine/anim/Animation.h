#pragma once
// Clip playback on scene objects. An Animation component holds one state per clip and plays by
// name (stopping the other clips of its layer, not rewinding a clip already playing); the
// animation service (AnimationSystem, an engine module) advances every playing state and poses the
// objects once a frame, after the routines and before the late updates, in scaled time, so a time
// scale of 0 freezes them. Main thread. A missing clip, an unknown clip name or a binding with no
// object at its path is logged and ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Animation;

// Playback of one clip on one Animation component. Enabled means playing; the time of a
// disabled state stands still until it is enabled again.
class AnimationState {
 public:
  LANERUNNER_POOLED_NEW
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const std::string& name() const { return name_; }
  const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
  float length() const { return clip_->length(); }

  // Seconds since the clip started; keeps growing past the length for Loop, PingPong and
  // ClampForever, so the integer part of normalizedTime counts the passes.
  float time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }
  float normalizedTime() const;
  void SetNormalizedTime(float value);

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // How much of the pose this state puts over the layers below it (1 replaces them).
  float weight() const { return weight_; }
  void SetWeight(float weight) { weight_ = weight; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);

 private:
  friend class Animation;
  AnimationState(Animation* owner, std::string name, std::shared_ptr<const AnimationClip> clip);

  // Where one binding of the clip lands, with the Euler angles last written there: reading
  // angles back from a rotation may give another triple for the same rotation, and partly
  // animated rotations must keep building on the triple they wrote.
  struct Target {
    Ref<Transform> transform;
    Quaternion written{1, 0, 0, 0};
    Vector3 euler{0};
    bool hasWritten = false;
  };

  WrapMode EffectiveWrapMode() const;
  // The clip time to pose at now; sets *finished when a Once clip has run past its end.
  float SampleTime(bool* finished) const;

  Animation* owner_;
  std::string name_;
  std::shared_ptr<const AnimationClip> clip_;
  float time_ = 0;
  float speed_ = 1;
  float weight_ = 1;
  int layer_ = 0;
  WrapMode wrapMode_;
  bool enabled_ = false;
  int64_t startFrame_ = -1;  // the frame it was (re)started in: not advanced in that frame
  std::vector<Target, PoolAllocator<Target>> targets_;
  uint64_t boundRevision_ = 0;  // 0: bindings not resolved since the last start
  bool warnedMissing_ = false;
};

// Plays clips on an object and its descendants. Time advances with scaled game time in the
// animation system's step after the routines, which also applies the pose.
class Animation : public Behaviour {
 public:
  Animation() = default;
  // Takes the clips and settings of the original; nothing of its playback.
  Animation(const Animation& other);
  ~Animation() override;

  // Adds a clip under a name, or swaps the clip of the state of that name.
  AnimationState* AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
  AnimationState* AddClip(std::shared_ptr<const AnimationClip> clip);
  int clipCount() const { return static_cast<int>(states_.size()); }

  // The clip that Play() plays, added under its own name when it is not there yet.
  const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AnimationClip> clip) { clip_ = std::move(clip); }
  bool playAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool value) { playAutomatically_ = value; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

  // Starts the clip and stops the other clips of its layer. A clip that is playing goes on
  // where it is; a stopped or finished one starts from 0. False when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Stopped clips are rewound.
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  AnimationState* state(std::string_view name);
  const AnimationState* state(std::string_view name) const;
  AnimationState* operator[](std::string_view name) { return state(name); }

  // Poses the object at the current times of the playing clips without advancing them.
  void Sample();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  friend class AnimationState;
  void Advance(float deltaTime, int64_t frame);
  void Pose(bool advanceFinished);
  void Bind(AnimationState& state);
  void Apply(AnimationState& state, float sampleTime);
  void Restart(AnimationState& state);
  void Halt(AnimationState& state);
  void SortLayers();

  std::shared_ptr<const AnimationClip> clip_;
  bool playAutomatically_ = true;
  WrapMode wrapMode_ = WrapMode::Default;
  // Pooled: copies of templates with an animation are made all through a run.
  std::vector<std::unique_ptr<AnimationState>, PoolAllocator<std::unique_ptr<AnimationState>>>
      states_;  // pointers handed out stay valid
  std::vector<AnimationState*, PoolAllocator<AnimationState*>>
      byLayer_;  // states_, lowest layer first
  bool layersDirty_ = true;
  int systemIndex_ = -1;
};

// Keeps the enabled Animation components and advances and poses them once a frame.
class AnimationSystem : public EngineModule {
 public:
  AnimationSystem() { active_.reserve(kSceneObjectsRoom / 8); }
  void AfterRoutines() override;
  size_t activeCount() const { return active_.size(); }

 private:
  friend class Animation;
  void Add(Animation* animation);
  void Remove(Animation* animation);
  std::vector<Animation*> active_;
};

}  // namespace engine
