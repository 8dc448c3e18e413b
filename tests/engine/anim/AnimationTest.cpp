/*
 * Checks playback by stepping the engine a known number of frames and comparing each clip's time,
 * and the pose it gives a small rig, with values worked out by hand. The clips are built in code:
 * one slides the root along x so that position reveals clip time, another swings an arm.
 * Parameterized suites cover speed, wrap modes and switching off, while single tests cover layers,
 * missing clips, unkeyed components, order within a frame, waking and copying. The clip is added
 * first, then played, then stepped, because time and pose move only with frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationState;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using engine::WrapMode;
using Property = AnimationClip::Property;
using Axis = AnimationClip::Axis;

namespace {

// Expected times count frames of this length: 30 frames are 0.5 s and 6 are 0.1 s. The tolerance
// below is far smaller than one frame, so being a frame early or late fails.
constexpr float kFrame = 1.f / 60.f;
constexpr float kNear = 1e-3f;

// Moves the animated object's x from 0 to 10 over the clip, so x tells where the clip is.
std::shared_ptr<AnimationClip> Slide(std::string name, WrapMode mode, float length = 1) {
  auto clip = AnimationClip::Create(std::move(name), mode);
  // The empty path binds the curve to the object that carries the Animation. With a length of 4, a
  // time of 1 s puts x at 2.5.
  clip->Curve("", Property::LocalPosition, Axis::X, AnimationCurve::Linear(0, 0, length, 10));
  return clip;
}

// Swings the left arm about x.
std::shared_ptr<AnimationClip> Swing(std::string name) {
  auto clip = AnimationClip::Create(std::move(name), WrapMode::Loop);
  // The path is looked up from the animated object, so the same clip works on any rig with these
  // child names.
  clip->Curve("Torso/ArmL", Property::LocalEulerAngles, Axis::X,
              AnimationCurve{{0, -30}, {0.5f, 30}, {1, -30}});
  return clip;
}

void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between them, so this limit allows about half a degree.
  EXPECT_GT(std::fabs(glm::dot(actual, expected)), 1 - 1e-5f)
      << "got " << actual.w << " " << actual.x << " " << actual.y << " " << actual.z;
}

// A small runner rig: Runner / Torso / {ArmL, Head}.
class AnimationTest : public ::testing::Test {
 protected:
  // Members are initialized in the order they are declared: the engine has to exist before the
  // objects, and each parent before its children.
  engine::Engine engine;
  GameObject* runner = GameObject::Create("Runner");
  Transform* torso = GameObject::Create("Torso", runner->transform())->transform();
  Transform* arm = GameObject::Create("ArmL", torso)->transform();
  Transform* head = GameObject::Create("Head", torso)->transform();
  Animation* anim = runner->AddComponent<Animation>();

  float x() const { return runner->transform()->localPosition().x; }
};

TEST_F(AnimationTest, PlayByNameStopsTheOthersOfItsLayerAndLeavesAPlayingClipWhereItIs) {
  // Four seconds long, so none of the times below reaches the end and wrapping stays out of the
  // picture.
  AnimationState* run = anim->AddClip(Slide("run", WrapMode::Loop, 4));
  AnimationState* jump = anim->AddClip(Slide("jump", WrapMode::Once, 4), "jump");
  AnimationState* wave = anim->AddClip(Swing("wave"));
  // On a layer of its own, so that playing it doesn't stop the run, nor the run or the jump stop
  // it.
  wave->SetLayer(1);

  EXPECT_TRUE(anim->Play("run"));
  engine.RunFrames(30);
  EXPECT_NEAR(run->time(), 0.5f, kNear);
  EXPECT_TRUE(anim->Play("wave"));
  EXPECT_TRUE(anim->IsPlaying("run")) << "another layer leaves the run alone";

  // The game asks for its clip every frame; that must not hold it at the start.
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(anim->Play("run"));
    engine.Step();
  }
  // 0.5 s from before plus 30 more frames. Had each Play restarted the clip, the time would have
  // stayed within a frame of 0.
  EXPECT_NEAR(run->time(), 1.0f, kNear);

  EXPECT_TRUE(anim->Play("jump"));
  EXPECT_FALSE(anim->IsPlaying("run"));
  EXPECT_EQ(run->time(), 0) << "a stopped clip is rewound";
  EXPECT_TRUE(anim->IsPlaying("wave"));
  engine.RunFrames(6);
  EXPECT_NEAR(jump->time(), 0.1f, kNear);

  EXPECT_TRUE(anim->Play("run"));
  EXPECT_FALSE(jump->enabled());
  engine.RunFrames(6);
  EXPECT_NEAR(run->time(), 0.1f, kNear) << "a stopped clip plays again from the start";

  // Stopping by name ends that clip alone; Stop without a name, further down, ends the rest.
  anim->Stop("wave");
  EXPECT_FALSE(anim->IsPlaying("wave"));
  EXPECT_TRUE(anim->isPlaying());
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(run->time(), 0);
}

TEST_F(AnimationTest, MissingClipsAreReportedAndChangeNothing) {
  engine::ScopedLogCapture log;
  anim->AddClip(Slide("run", WrapMode::Loop));
  ASSERT_TRUE(anim->Play("run"));
  EXPECT_FALSE(anim->Play("sprint"));
  EXPECT_TRUE(log.Contains("sprint"));
  EXPECT_TRUE(anim->IsPlaying("run"));
  EXPECT_EQ(anim->state("sprint"), nullptr);
  // A null clip is refused with a null state and adds nothing, so the count stays at the one real
  // clip.
  EXPECT_EQ(anim->AddClip(nullptr, "broken"), nullptr);
  EXPECT_EQ(anim->clipCount(), 1);
  // Adding a clip doesn't make it the default; only a default lets Play work without a name.
  EXPECT_FALSE(anim->Play()) << "no default clip was set";
}

struct SpeedCase {
  const char* name;
  float speed;
  float timeScale;
  float laterSpeed;  // set after 30 of the 60 frames; NaN keeps the speed
  float expectedTime;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class AnimationSpeed : public AnimationTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimationSpeed, TimeFollowsScaledFrameTimeTimesTheClipsSpeed) {
  const SpeedCase& c = GetParam();
  AnimationState* run = anim->AddClip(Slide("run", WrapMode::Loop, 4));
  AnimationState* wave = anim->AddClip(Swing("wave"));
  wave->SetLayer(1);
  // Set on the run alone; the wave plays beside it at normal speed to show that neither the speed
  // nor its later change leaks to another clip.
  run->SetSpeed(c.speed);
  engine::Time::SetTimeScale(c.timeScale);
  anim->Play("run");
  anim->Play("wave");
  engine.RunFrames(30);
  // NaN compares unequal even to itself, so isnan is the only way to recognize the marker, and 0
  // stays free as a real speed.
  if (!std::isnan(c.laterSpeed)) run->SetSpeed(c.laterSpeed);
  engine.RunFrames(30);
  EXPECT_NEAR(run->time(), c.expectedTime, kNear);
  // In the changed case, 30 frames at speed 1 give 0.5 s and 30 at 0.5 give 0.25 s. The time is
  // then 0.75 of 4 s and x is 1.875.
  EXPECT_NEAR(x(), 10 * c.expectedTime / 4, 1e-2f) << "the pose follows the clip's time";
  EXPECT_NEAR(wave->time(), c.timeScale, kNear) << "speed belongs to one clip";
}

// Must be defined before the suite below, which uses it in its cases.
constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Speeds, AnimationSpeed,
                         ::testing::Values(SpeedCase{"normal", 1, 1, kKeep, 1},
                                           SpeedCase{"double", 2, 1, kKeep, 2},
                                           SpeedCase{"changed_while_playing", 1, 1, 0.5f, 0.75f},
                                           SpeedCase{"speed_zero", 0, 1, kKeep, 0},
                                           SpeedCase{"half_time_scale", 1, 0.5f, kKeep, 0.5f},
                                           SpeedCase{"time_scale_zero_freezes", 2, 0, kKeep, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// The clip's own mode wins unless it is Default, in which case the component's applies; Default in
// both places behaves as Once.
struct WrapCase {
  const char* name;
  WrapMode clipMode;
  WrapMode componentMode;
  bool playing;
  float normalizedTime;
  float x;  // pose: 10 per clip length
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class AnimationWrap : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

// 1.75 lengths of a one-second clip.
TEST_P(AnimationWrap, NormalizedTimeAndPoseAfterRunningPastTheEnd) {
  const WrapCase& c = GetParam();
  anim->SetWrapMode(c.componentMode);
  AnimationState* s = anim->AddClip(Slide("clip", c.clipMode));
  anim->Play("clip");
  // 105 frames are 1.75 s. Looping shows 0.75 of the slide, so x is 7.5; ping-pong is on its way
  // back at 2 - 1.75 = 0.25, so x is 2.5. Normalized time is not wrapped and reads 1.75 for both.
  engine.RunFrames(105);
  EXPECT_EQ(s->enabled(), c.playing);
  EXPECT_NEAR(s->normalizedTime(), c.normalizedTime, kNear);
  // A clip that ended by itself goes back to time 0, yet the object keeps the last pose, so x is
  // 10 even though the time says otherwise.
  EXPECT_NEAR(x(), c.x, 1e-2f);
  if (!c.playing) {
    EXPECT_EQ(s->time(), 0) << "a finished clip is rewound";
    ASSERT_TRUE(anim->Play("clip"));
    engine.RunFrames(6);
    EXPECT_NEAR(s->time(), 0.1f, kNear) << "and plays again from the start";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnimationWrap,
    ::testing::Values(
        WrapCase{"loop", WrapMode::Loop, WrapMode::Default, true, 1.75f, 7.5f},
        WrapCase{"ping_pong", WrapMode::PingPong, WrapMode::Default, true, 1.75f, 2.5f},
        WrapCase{"clamp_forever_holds_the_end", WrapMode::ClampForever, WrapMode::Default, true,
                 1.75f, 10},
        WrapCase{"once_stops_holding_the_end", WrapMode::Once, WrapMode::Default, false, 0, 10},
        WrapCase{"clip_default_takes_the_components", WrapMode::Default, WrapMode::Loop, true,
                 1.75f, 7.5f},
        WrapCase{"clip_overrides_component", WrapMode::ClampForever, WrapMode::Loop, true, 1.75f,
                 10},
        WrapCase{"default_everywhere_is_once", WrapMode::Default, WrapMode::Default, false, 0, 10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimationTest, AHandMadeClipPosesEachBindingAndLeavesUnkeyedComponentsAlone) {
  engine::ScopedLogCapture log;
  auto clip = AnimationClip::Create("wave");
  clip->Curve("Torso/ArmL", Property::LocalEulerAngles, Axis::X,
              AnimationCurve::EaseInOut(0, -30, 1, 30))
      .Curve("", Property::LocalPosition, Axis::Y, AnimationCurve::Linear(0, 0, 1, 2))
      .Curve("Torso", Property::LocalScale, {{0, {1, 1, 1}}, {1, {2, 2, 2}}})
      // Past 90 degrees the angles read back from the rotation are another triple; the other
      // axes must keep what they were.
      .Curve("Torso/Head", Property::LocalEulerAngles, Axis::X,
             AnimationCurve::Linear(0, 0, 1, 180))
      .Curve("Torso/Tail", Property::LocalPosition, Axis::X, AnimationCurve::Linear(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(clip->length(), 1);
  // Only y is keyed on the root, so 5 and 7 must survive; the 40 degrees given to arm and head
  // below serve the same purpose for rotation.
  runner->transform()->SetLocalPosition({5, 0, 7});
  arm->SetLocalEulerAngles({0, 40, 0});
  head->SetLocalEulerAngles({0, 40, 0});
  anim->AddClip(clip);
  anim->Play("wave");

  engine.RunFrames(15);  // t = 0.25
  Vector3 p = runner->transform()->localPosition();
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_NEAR(p.y, 0.5f, kNear);
  EXPECT_FLOAT_EQ(p.z, 7);
  // The eased share at a quarter is 3 * 0.0625 - 2 * 0.015625 = 0.15625, and -30 + 60 * 0.15625 =
  // -20.625. The scale, keyed by plain points, follows the same curve to 1.15625.
  ExpectSameRotation(arm->localRotation(), engine::math::Euler(-20.625f, 40, 0));
  EXPECT_NEAR(torso->localScale().x, 1.15625f, kNear);
  EXPECT_NEAR(torso->localScale().z, 1.15625f, kNear);
  ExpectSameRotation(head->localRotation(), engine::math::Euler(45, 40, 0));
  EXPECT_TRUE(log.Contains("Torso/Tail")) << "a binding without an object is reported";

  engine.RunFrames(30);  // t = 0.75
  // The curve is symmetric, so at three quarters the arm is as far from its end as it was from its
  // start: 30 - 9.375 = 20.625.
  ExpectSameRotation(arm->localRotation(), engine::math::Euler(30 - 60 * 0.15625f, 40, 0));
  ExpectSameRotation(head->localRotation(), engine::math::Euler(135, 40, 0));
  EXPECT_NEAR(runner->transform()->localPosition().y, 1.5f, kNear);
  engine.Step();  // a wrong read-back shows on every other frame
  // 46 frames at 180 degrees a second make 138.
  ExpectSameRotation(head->localRotation(), engine::math::Euler(138, 40, 0));
}

// Asks for a clip from inside a frame, as game code does. The name is cleared after use, so one
// request plays the clip once.
class PlaysInUpdate : public engine::Behaviour {
 public:
  Ref<Animation> animation;
  std::string clip;
  void Update() override {
    if (clip.empty()) return;
    animation->Play(clip);
    clip.clear();
  }
};

TEST_F(AnimationTest, AClipPlayedDuringAFrameIsPosedAtItsStartInThatFrame) {
  AnimationState* jump = anim->AddClip(Slide("jump", WrapMode::Once));
  auto* player = runner->AddComponent<PlaysInUpdate>();
  player->animation = anim;
  // Far from the slide's start, so the 0 expected later can only come from the clip having posed
  // the object.
  runner->transform()->SetLocalPosition({50, 0, 0});
  engine.Step();  // Start runs; Update asks for the jump
  player->clip = "jump";
  engine.Step();
  EXPECT_TRUE(jump->enabled());
  // Time is advanced before Update and the pose written after it, so a clip asked for in Update
  // shows its first pose without losing a frame of its length.
  EXPECT_EQ(jump->time(), 0) << "the frame's time passed before the clip was asked for";
  EXPECT_EQ(x(), 0) << "posed in the same frame";
  engine.Step();
  EXPECT_NEAR(jump->time(), kFrame, 1e-6f);
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipWhenTheComponentWakes) {
  auto* idle = GameObject::Create("Idle");
  // Kept inactive while clips and settings go in, because waking is what starts the default clip.
  // The child below is held back by its parent in the same way.
  idle->SetActive(false);
  auto* automatic = idle->AddComponent<Animation>();
  automatic->SetClip(Slide("idle", WrapMode::Loop));
  auto* still = GameObject::Create("Still", idle->transform())->AddComponent<Animation>();
  still->SetClip(Slide("idle", WrapMode::Loop));
  still->SetPlayAutomatically(false);
  idle->SetActive(true);
  // Checked without a step in between: activation itself starts the clip.
  EXPECT_TRUE(automatic->IsPlaying("idle"));
  EXPECT_FALSE(still->isPlaying());
  engine.RunFrames(6);
  EXPECT_NEAR(automatic->state("idle")->time(), 0.1f, kNear);
}

struct FreezeCase {
  const char* name;
  bool wholeObject;  // deactivate the object rather than disable the component
};
void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }

class AnimationFreeze : public AnimationTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(AnimationFreeze, SwitchingOffFreezesPoseAndTimeAndSwitchingOnGoesOn) {
  const bool whole = GetParam().wholeObject;
  AnimationState* run = anim->AddClip(Slide("run", WrapMode::Loop, 4));
  anim->Play("run");
  engine.RunFrames(30);
  ASSERT_NEAR(run->time(), 0.5f, kNear);
  if (whole)
    runner->SetActive(false);
  else
    anim->SetEnabled(false);
  // A mark that any posing would overwrite, since the slide keys x.
  runner->transform()->SetLocalPosition({99, 0, 0});
  engine.RunFrames(30);
  EXPECT_NEAR(run->time(), 0.5f, kNear);
  EXPECT_EQ(x(), 99) << "nothing poses a switched-off component";
  // The state stays enabled while frozen, which is why playback goes on later without another
  // Play.
  EXPECT_TRUE(run->enabled());
  if (whole)
    runner->SetActive(true);
  else
    anim->SetEnabled(true);
  engine.Step();
  // One frame past the frozen 0.5 s; the 30 frames spent switched off are not made up, and x jumps
  // from 99 back to about 1.29.
  EXPECT_NEAR(run->time(), 0.5f + kFrame, kNear);
  EXPECT_NEAR(x(), 10 * (0.5f + kFrame) / 4, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Ways, AnimationFreeze,
                         ::testing::Values(FreezeCase{"component", false},
                                           FreezeCase{"object", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimationTest, ACopyHasTheClipsAndSettingsAndPlaysOnItsOwnHierarchy) {
  anim->SetPlayAutomatically(false);
  anim->AddClip(Slide("run", WrapMode::Loop, 2))->SetSpeed(2);
  anim->AddClip(Swing("wave"))->SetLayer(1);
  anim->Play("run");
  // At speed 2, half a second of frames takes the clip to 1 s, so the copy is made from an
  // original in mid-play.
  engine.RunFrames(30);
  ASSERT_NEAR(anim->state("run")->time(), 1, kNear);

  GameObject* copy = engine::Instantiate(runner);
  auto* copied = copy->GetComponent<Animation>();
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, anim);
  EXPECT_EQ(copied->clipCount(), 2);
  AnimationState* copiedRun = copied->state("run");
  ASSERT_NE(copiedRun, nullptr);
  EXPECT_NE(copiedRun, anim->state("run"));
  EXPECT_FALSE(copiedRun->enabled()) << "playback is not copied";
  EXPECT_EQ(copiedRun->time(), 0);
  EXPECT_EQ(copiedRun->speed(), 2);
  EXPECT_EQ(copied->state("wave")->layer(), 1);

  copied->Play("run");
  copied->Play("wave");
  engine.RunFrames(12);
  // 12 frames are 0.2 s, doubled to 0.4 by the copied speed. The original goes from 1 to 1.4 in
  // the same frames. Over a length of 2 s that puts x at 2 and 7.
  EXPECT_NEAR(copiedRun->time(), 0.4f, kNear);
  EXPECT_NEAR(anim->state("run")->time(), 1.4f, kNear);
  EXPECT_NEAR(copy->transform()->localPosition().x, 2, 1e-2f);
  EXPECT_NEAR(x(), 7, 1e-2f);
  Transform* copiedArm = copy->transform()->Find("Torso/ArmL");
  ASSERT_NE(copiedArm, nullptr);
  // The swing at 0.2 s: -30 + 60 * h01(0.4).
  ExpectSameRotation(copiedArm->localRotation(), engine::math::Euler(-30 + 60 * 0.352f, 0, 0));
  EXPECT_EQ(arm->localRotation(), engine::math::Identity()) << "the copy poses its own arm only";

  engine::Destroy(runner);
  engine.RunFrames(3);
  // Three more frames at double speed add 0.1 s to the 0.4, so neither the clip nor the state
  // depended on the destroyed runner.
  EXPECT_NEAR(copiedRun->time(), 0.5f, kNear) << "the copy outlives its original";
}

}  // namespace
