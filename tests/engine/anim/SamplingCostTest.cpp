// Counts heap allocations made while the animation system samples, through replaced global
// allocation functions that only count inside a measured stretch.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Optimising GCC inlines these replacements into their callers here and then takes the free()
// of memory from the operator new above for a mismatch; both ends are this file's malloc/free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::GameObject;
using engine::WrapMode;
using Property = AnimationClip::Property;
using Axis = AnimationClip::Axis;

namespace {

struct Bone {
  const char* name;
  const char* parent;  // path below the runner; "" for the runner itself
};

constexpr Bone kBones[] = {
    {"Hips", ""},
    {"Spine", "Hips"},
    {"Chest", "Hips/Spine"},
    {"Neck", "Hips/Spine/Chest"},
    {"Head", "Hips/Spine/Chest/Neck"},
    {"ShoulderL", "Hips/Spine/Chest"},
    {"ArmL", "Hips/Spine/Chest/ShoulderL"},
    {"HandL", "Hips/Spine/Chest/ShoulderL/ArmL"},
    {"ShoulderR", "Hips/Spine/Chest"},
    {"ArmR", "Hips/Spine/Chest/ShoulderR"},
    {"HandR", "Hips/Spine/Chest/ShoulderR/ArmR"},
    {"LegL", "Hips"},
    {"ShinL", "Hips/LegL"},
    {"LegR", "Hips"},
    {"ShinR", "Hips/LegR"},
};

TEST(AnimationCost, SamplingTheRunSceneAllocatesNothingOnceItRuns) {
  engine::Engine engine;
  auto* runner = GameObject::Create("Runner");
  auto run = AnimationClip::Create("run", WrapMode::Loop);
  for (const Bone& b : kBones) {
    std::string parentPath = b.parent;
    engine::Transform* parent =
        parentPath.empty() ? runner->transform() : runner->transform()->Find(parentPath);
    ASSERT_NE(parent, nullptr) << b.name;
    GameObject::Create(b.name, parent);
    std::string path = parentPath.empty() ? b.name : parentPath + "/" + b.name;
    // One axis only, which takes the path that reads the current rotation.
    run->Curve(path, Property::LocalEulerAngles, Axis::X,
               AnimationCurve{{0, -20}, {0.33f, 25}, {0.66f, 20}, {1, -20}});
  }
  run->Curve("", Property::LocalPosition, Axis::Y, AnimationCurve{{0, 0}, {0.5f, 0.1f}, {1, 0}});
  runner->AddComponent<Animation>()->AddClip(run);
  runner->GetComponent<Animation>()->Play("run");

  auto spin = AnimationClip::Create("spin", WrapMode::Loop);
  spin->Curve("", Property::LocalEulerAngles, Axis::Y, AnimationCurve::Linear(0, 0, 1, 360));
  for (int i = 0; i < 3; ++i) {
    auto* coin = GameObject::Create("Coin");
    auto* a = coin->AddComponent<Animation>();
    a->AddClip(spin);
    a->Play("spin");
  }

  engine.RunFrames(3);
  engine::Transform* arm = runner->transform()->Find("Hips/Spine/Chest/ShoulderL/ArmL");
  engine::Quaternion before = arm->localRotation();
  auto& system = engine.module<engine::AnimationSystem>();
  ASSERT_EQ(system.activeCount(), 4u);

  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 120; ++i) system.AfterRoutines();
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_NE(arm->localRotation(), before) << "the measured stretch really posed the rig";
}

}  // namespace
