// Checks that the animation system samples without a heap allocation, counted by the
// program-wide counting operator new of the allocation counter.
#include <gtest/gtest.h>

#include "bench/common/AllocationCounter.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::GameObject;
using engine::WrapMode;
using Property = AnimationClip::Property;
using Axis = AnimationClip::Axis;

namespace {

// One joint of the test rig, named relative to the object that carries the Animation.
struct Bone {
  const char* name;
  const char* parent;  // path below the runner; "" for the runner itself
};

// A parent must stand before its children: the test looks each parent up by path while it builds
// the rig, and a later parent would not be found yet.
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

// Builds a fifteen-bone runner and three spinning coins, lets them run for a few frames, then
// counts allocations over repeated calls of the animation system alone.
TEST(AnimationCost, SamplingTheRunSceneAllocatesNothingOnceItRuns) {
  engine::Engine engine;
  auto* runner = GameObject::Create("Runner");
  auto run = AnimationClip::Create("run", WrapMode::Loop);
  for (const Bone& b : kBones) {
    std::string parentPath = b.parent;
    engine::Transform* parent =
        parentPath.empty() ? runner->transform() : runner->transform()->Find(parentPath);
    // Stops at a misspelled or misplaced parent path, before a null parent is passed to Create.
    ASSERT_NE(parent, nullptr) << b.name;
    GameObject::Create(b.name, parent);
    // The curve path includes the bone itself: ArmL under the left shoulder becomes
    // "Hips/Spine/Chest/ShoulderL/ArmL", while Hips, with an empty parent path, stays "Hips"
    // without a leading slash.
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
    // The three coins are given the same clip object, so this also covers several Animation
    // components playing one clip.
    a->AddClip(spin);
    a->Play("spin");
  }

  // Frames run before the count starts, so that what is allocated on the first frames stays out of
  // the measurement.
  engine.RunFrames(3);
  engine::Transform* arm = runner->transform()->Find("Hips/Spine/Chest/ShoulderL/ArmL");
  engine::Quaternion before = arm->localRotation();
  auto& system = engine.module<engine::AnimationSystem>();
  // One runner and three coins. Without this check a system with nothing to sample would also
  // reach zero allocations and pass.
  ASSERT_EQ(system.activeCount(), 4u);

  // The counter covers the whole program, so nothing but the sampling loop may stand between the
  // two readings. Calling AfterRoutines directly, not RunFrames, keeps the rest of the frame out
  // of the count.
  const long long allocationsBefore = bench::AllocationCount();
  for (int i = 0; i < 120; ++i) system.AfterRoutines();
  EXPECT_EQ(bench::AllocationCount() - allocationsBefore, 0);
  EXPECT_NE(arm->localRotation(), before) << "the measured stretch really posed the rig";
}

}  // namespace
