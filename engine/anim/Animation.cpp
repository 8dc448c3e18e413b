/*
 * Plays animation clips on an object's hierarchy by sampling their curves into transforms. Once a
 * frame AnimationSystem advances each registered Animation, which moves the clocks of its enabled
 * states and then poses them in rising layer order, so higher layers blend over what lower ones
 * wrote. Play and Stop change only clocks and flags; transforms move at the next Advance or
 * Sample. The sorted layer list and the bound targets are caches, renewed when layersDirty_ is set
 * or boundRevision_ differs from the clip's revision.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// ---- AnimationState ----------------------------------------------------------------------

AnimationState::AnimationState(Animation* owner, std::string name,
                               std::shared_ptr<const AnimationClip> clip)
    : owner_(owner), name_(std::move(name)), clip_(std::move(clip)), wrapMode_(clip_->wrapMode()) {}

// The time is not wrapped, so a loop halfway through its third pass gives 2.5.
float AnimationState::normalizedTime() const {
  float length = clip_->length();
  return length > 0 ? time_ / length : 0.f;
}

void AnimationState::SetNormalizedTime(float value) { time_ = value * clip_->length(); }

void AnimationState::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  owner_->layersDirty_ = true;
}

// Unlike Restart this keeps the time, so a state resumes where it stood. Noting the frame stops
// Advance from adding the delta of the frame in which it was enabled.
void AnimationState::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (value) startFrame_ = Time::frameCount();
}

// The state's own mode wins, then the component's, then Once; the result is never Default.
WrapMode AnimationState::EffectiveWrapMode() const {
  if (wrapMode_ != WrapMode::Default) return wrapMode_;
  if (owner_->wrapMode_ != WrapMode::Default) return owner_->wrapMode_;
  return WrapMode::Once;
}

// Maps the unwrapped clock to a time inside the clip. `finished` is only ever set to true, so the
// caller must start it at false; Loop, PingPong and ClampForever never set it and run until
// halted.
float AnimationState::SampleTime(bool* finished) const {
  float length = clip_->length();
  switch (EffectiveWrapMode()) {
    case WrapMode::Loop: {
      if (length <= 0) return 0;
      float t = std::fmod(time_, length);
      // fmod keeps the sign of the time: -0.25 in a clip of length 1 becomes 0.75.
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      if (length <= 0) return 0;
      float t = std::fmod(time_, 2 * length);
      if (t < 0) t += 2 * length;
      // The second half of the double length runs backwards: length 2 at time 3 samples 1.
      return t <= length ? t : 2 * length - t;
    }
    case WrapMode::ClampForever:
      return std::clamp(time_, 0.f, length);
    case WrapMode::Default:
    case WrapMode::Once:
      break;
  }
  if (time_ >= length) {
    *finished = true;
    return length;
  }
  if (time_ < 0) {  // played backwards past the start
    *finished = true;
    return 0;
  }
  return time_;
}

// ---- Animation ---------------------------------------------------------------------------

Animation::Animation(const Animation& other)
    : Behaviour(other),
      clip_(other.clip_),
      playAutomatically_(other.playAutomatically_),
      wrapMode_(other.wrapMode_) {
  // States are rebuilt with this component as owner. Time, enabled flag and bound targets are not
  // copied, as the targets point into the other object's hierarchy.
  states_.reserve(other.states_.size());
  for (const auto& s : other.states_) {
    auto copy = std::unique_ptr<AnimationState>(new AnimationState(this, s->name_, s->clip_));
    copy->speed_ = s->speed_;
    copy->weight_ = s->weight_;
    copy->layer_ = s->layer_;
    copy->wrapMode_ = s->wrapMode_;
    states_.push_back(std::move(copy));
  }
}

Animation::~Animation() {
  if (systemIndex_ < 0) return;
  if (Engine* e = Engine::current())
    if (auto* system = e->findModule<AnimationSystem>()) system->Remove(this);
}

AnimationState* Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
  if (!clip) {
    Log::Error("Animation.AddClip on \"" + gameObject()->name() + "\": the clip for \"" + name +
               "\" is missing");
    return nullptr;
  }
  // A known name keeps its state object, so pointers held by callers, its time, weight and layer
  // survive the change of clip.
  if (AnimationState* existing = state(name)) {
    // Must come before the move below, which empties `clip`.
    existing->wrapMode_ = clip->wrapMode();
    existing->clip_ = std::move(clip);
    // Forces Apply to bind again, which relies on no clip having revision 0.
    existing->boundRevision_ = 0;
    return existing;
  }
  states_.push_back(
      std::unique_ptr<AnimationState>(new AnimationState(this, std::move(name), std::move(clip))));
  layersDirty_ = true;
  return states_.back().get();
}

AnimationState* Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  std::string name = clip ? clip->name() : std::string();
  return AddClip(std::move(clip), std::move(name));
}

AnimationState* Animation::state(std::string_view name) {
  for (auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
  return const_cast<Animation*>(this)->state(name);
}

bool Animation::Play() {
  if (!clip_) return false;
  AnimationState* target = nullptr;
  for (auto& s : states_) {
    if (s->clip_ != clip_) continue;
    // The first state with the default clip is taken unless one named after the clip exists, which
    // wins wherever it stands.
    if (!target || s->name_ == clip_->name()) target = s.get();
  }
  if (!target) target = AddClip(clip_);
  return Play(target->name_);
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = state(name);
  if (!target) {
    Log::Warning("Animation on \"" + gameObject()->name() + "\": no clip named \"" +
                 std::string(name) + "\" to play");
    return false;
  }
  // Only the target's own layer is cleared; other layers play on. A target already playing is not
  // rewound, so calling Play every frame does no harm.
  for (auto& s : states_)
    if (s.get() != target && s->enabled_ && s->layer_ == target->layer_) Halt(*s);
  if (!target->enabled_) Restart(*target);
  return true;
}

void Animation::Restart(AnimationState& s) {
  s.time_ = 0;
  s.enabled_ = true;
  // Keeps this frame's delta out of the clock, so the first pose is the clip's start.
  s.startFrame_ = Time::frameCount();
  s.boundRevision_ = 0;  // the hierarchy may have changed since it last played
}

void Animation::Halt(AnimationState& s) {
  s.enabled_ = false;
  s.time_ = 0;
}

void Animation::Stop() {
  for (auto& s : states_) Halt(*s);
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = state(name)) Halt(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = state(name);
  return s && s->enabled_;
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s->enabled_) return true;
  return false;
}

void Animation::OnEnable() {
  Engine::Get().module<AnimationSystem>().Add(this);
  // States are not halted on disable, so any still enabled carry on here and the default clip is
  // not started over them.
  if (playAutomatically_ && clip_ && !isPlaying()) Play();
}

void Animation::OnDisable() {
  if (auto* system = Engine::Get().findModule<AnimationSystem>()) system->Remove(this);
}

// Poses at the current times without moving them or halting finished states.
void Animation::Sample() { Pose(false); }

void Animation::Advance(float deltaTime, int64_t frame) {
  bool any = false;
  for (auto& s : states_) {
    if (!s->enabled_) continue;
    any = true;
    if (s->startFrame_ != frame) s->time_ += deltaTime * s->speed_;
  }
  if (any) Pose(true);
}

void Animation::SortLayers() {
  byLayer_.clear();
  // Insertion, in clip order within a layer: an object has a few clips, and std::stable_sort
  // would ask the heap for a buffer for every copy of a template that animates.
  for (auto& s : states_) {
    // upper_bound inserts after equal layers, which keeps clip order: A, B, C on layers 1, 0, 1
    // become B, A, C.
    auto at = std::upper_bound(
        byLayer_.begin(), byLayer_.end(), s.get(),
        [](const AnimationState* a, const AnimationState* b) { return a->layer_ < b->layer_; });
    byLayer_.insert(at, s.get());
  }
  layersDirty_ = false;
}

void Animation::Pose(bool advanceFinished) {
  if (layersDirty_) SortLayers();
  for (AnimationState* s : byLayer_) {
    if (!s->enabled_) continue;
    bool finished = false;
    float t = s->SampleTime(&finished);
    Apply(*s, t);
    // Halting comes after Apply because it resets the time; the final pose has then been written
    // and stays.
    if (finished && advanceFinished) Halt(*s);
  }
}

// Resolves each binding's path to a transform, with targets_ matching the clip's bindings index by
// index. An empty path means this object itself. A path that is not found leaves a null target,
// which Apply skips, and only the first miss of a state is logged.
void Animation::Bind(AnimationState& s) {
  const auto& bindings = s.clip_->bindings();
  s.targets_.resize(bindings.size());
  Transform* root = transform();
  for (size_t i = 0; i < bindings.size(); ++i) {
    const std::string& path = bindings[i].path;
    Transform* t = path.empty() ? root : root->Find(path);
    s.targets_[i] = AnimationState::Target{t};
    if (!t && !s.warnedMissing_) {
      s.warnedMissing_ = true;
      Log::Warning("Animation \"" + s.name_ + "\" on \"" + gameObject()->name() +
                   "\": no object at \"" + path + "\"");
    }
  }
  s.boundRevision_ = s.clip_->revision();
}

namespace {

// Works per axis: one without a curve keeps its base value. A base of 0 and a sample of 8 at
// weight 0.25 give 2, while full weight takes the sample exactly.
Vector3 Blend(const Vector3& base, const AnimationCurve (&curves)[3], float time, float weight) {
  Vector3 v = base;
  for (int i = 0; i < 3; ++i) {
    if (curves[i].empty()) continue;
    float sampled = curves[i].Evaluate(time);
    v[i] = weight >= 1 ? sampled : math::LerpUnclamped(base[i], sampled, weight);
  }
  return v;
}

}  // namespace

void Animation::Apply(AnimationState& s, float time) {
  float weight = math::Clamp01(s.weight_);
  if (weight <= 0) return;
  // Also keeps targets_ as long as bindings, which the loop below indexes together.
  if (s.boundRevision_ != s.clip_->revision()) Bind(s);
  const auto& bindings = s.clip_->bindings();
  for (size_t i = 0; i < bindings.size(); ++i) {
    const AnimationClip::Binding& b = bindings[i];
    AnimationState::Target& target = s.targets_[i];
    Transform* t = target.transform.get();
    if (!t) continue;
    switch (b.property) {
      case AnimationClip::Property::LocalPosition:
        t->SetLocalPosition(Blend(t->localPosition(), b.curves, time, weight));
        break;
      case AnimationClip::Property::LocalScale:
        t->SetLocalScale(Blend(t->localScale(), b.curves, time, weight));
        break;
      case AnimationClip::Property::LocalEulerAngles: {
        // With three curves at full weight the base is not used, so reading the angles back can be
        // skipped.
        bool whole =
            weight >= 1 && !b.curves[0].empty() && !b.curves[1].empty() && !b.curves[2].empty();
        Vector3 base(0);
        if (!whole)
          base = target.hasWritten && t->localRotation() == target.written ? target.euler
                                                                           : t->localEulerAngles();
        Vector3 euler = Blend(base, b.curves, time, weight);
        t->SetLocalRotation(math::Euler(euler));
        // Read back from the transform so that the later comparison is with the value it really
        // holds.
        target.written = t->localRotation();
        target.euler = euler;
        target.hasWritten = true;
        break;
      }
    }
  }
}

// ---- AnimationSystem ---------------------------------------------------------------------

void AnimationSystem::Add(Animation* animation) {
  // systemIndex_ is the animation's slot in active_, or negative when it is not registered, which
  // makes repeated calls harmless.
  if (animation->systemIndex_ >= 0) return;
  animation->systemIndex_ = static_cast<int>(active_.size());
  active_.push_back(animation);
}

void AnimationSystem::Remove(Animation* animation) {
  int index = animation->systemIndex_;
  if (index < 0) return;
  Animation* last = active_.back();
  // The last entry fills the gap, so removal takes constant time but does not keep the order.
  // Removing slot 1 of four moves slot 3 there.
  active_[static_cast<size_t>(index)] = last;
  last->systemIndex_ = index;
  active_.pop_back();
  // Must come last: when the removed animation is itself the last entry, the line above has just
  // given it its index back.
  animation->systemIndex_ = -1;
}

void AnimationSystem::AfterRoutines() {
  float dt = Time::deltaTime();
  int64_t frame = Time::frameCount();
  // The loop walks active_ directly, so nothing reached from Advance may add or remove an
  // animation.
  for (Animation* a : active_) a->Advance(dt, frame);
}

}  // namespace engine
