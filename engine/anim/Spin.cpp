#include "engine/anim/Spin.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

Spin::~Spin() {
  if (index_ < 0) return;
  if (Engine* e = Engine::current())
    if (auto* system = e->findModule<SpinSystem>()) system->Remove(*this);
}

void Spin::MakeService() {
  if (Engine* e = Engine::current()) e->module<SpinSystem>();
}

void Spin::SetDegreesPerSecond(const Vector3& degreesPerSecond) {
  if (degreesPerSecond == rate_) return;
  rate_ = degreesPerSecond;
  if (index_ < 0) return;
  // Into the group of the new rate, from the same starting rotation.
  auto& system = Engine::Get().module<SpinSystem>();
  const Quaternion from =
      system.groups_[static_cast<size_t>(system.active_[static_cast<size_t>(index_)].group)].from;
  system.Remove(*this);
  system.Add(*this, from);
}

void Spin::OnEnable() {
  Engine::Get().module<SpinSystem>().Add(*this, transform()->localRotation());
}

void Spin::OnDisable() {
  if (auto* system = Engine::Get().findModule<SpinSystem>()) system->Remove(*this);
}

SpinSystem::SpinSystem() {
  // Room for a level's spins and their groups from the start, so that steady play asks the heap
  // for nothing when a spinning pickup comes.
  active_.reserve(kSceneObjectsRoom / 8);
  groups_.reserve(32);
}

size_t SpinSystem::groupCount() const {
  size_t n = 0;
  for (const Group& g : groups_) n += g.users > 0;
  return n;
}

void SpinSystem::Add(Spin& spin, const Quaternion& from) {
  if (spin.index_ >= 0) return;
  int group = -1, idle = -1;
  for (size_t i = 0; i < groups_.size() && group < 0; ++i) {
    const Group& g = groups_[i];
    if (g.users > 0 && g.degreesPerSecond == spin.rate_ && g.from == from)
      group = static_cast<int>(i);
    if (idle < 0 && g.users == 0) idle = static_cast<int>(i);
  }
  if (group < 0 && idle >= 0) {
    group = idle;
    groups_[static_cast<size_t>(group)] = {spin.rate_, from, from, 0};
  }
  if (group < 0) {
    group = static_cast<int>(groups_.size());
    groups_.push_back({spin.rate_, from, from, 0});
  }
  ++groups_[static_cast<size_t>(group)].users;
  // A group that turns already has this frame's rotation: the newcomer takes it from the next.
  turnedAt_ = -1;
  spin.index_ = static_cast<int>(active_.size());
  active_.push_back({spin.transform(), &spin, group});
}

void SpinSystem::Remove(Spin& spin) {
  if (spin.index_ < 0) return;
  const size_t index = static_cast<size_t>(spin.index_);
  --groups_[static_cast<size_t>(active_[index].group)].users;
  active_[index] = active_.back();
  active_[index].spin->index_ = spin.index_;
  active_.pop_back();
  spin.index_ = -1;
}

void SpinSystem::AfterRoutines() {
  const double t = Time::time();
  if (active_.empty() || t == turnedAt_) return;  // game time stood still: so do they
  turnedAt_ = t;
  for (Group& g : groups_) {
    if (g.users == 0) continue;
    // Whole turns taken off in double: a float of the angle an hour in would be coarse.
    const auto angle = [t](float rate) {
      if (rate == 0) return 0.f;
      return static_cast<float>(std::fmod(static_cast<double>(rate) * t, 360.0));
    };
    const Vector3 angles(angle(g.degreesPerSecond.x), angle(g.degreesPerSecond.y),
                         angle(g.degreesPerSecond.z));
    g.now = glm::normalize(g.from * math::Euler(angles));
  }
  for (const Turning& s : active_)
    s.transform->SetNormalizedLocalRotation(groups_[static_cast<size_t>(s.group)].now);
}

}  // namespace engine
