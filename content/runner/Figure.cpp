/*
 * Builds the runner's skeleton of named objects and the clips that move it. A clip is a list of
 * timed poses; each angle or height in a pose becomes one curve, bound by path to one part. The
 * names given in BuildFigure must therefore spell the paths in the part namespace, and the clip
 * player must sit on the same owner, since those paths start at its child "Model". AddRunnerClips
 * hands the clips to the player and links them to the manager's sets by name.
 */
#include "content/runner/Figure.h"

#include "run/AnimationManager.h"

namespace content {

namespace {

using engine::AnimationClip;
using engine::GameObject;
using engine::Vector3;
using engine::WrapMode;
using P = AnimationClip::Property;

GameObject* Part(GameObject* parent, const char* name, Vector3 at) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  return go;
}

// Swings of the limbs over one stride; angles in degrees about x (forward is negative).
struct Pose {
  // The defaults are the standing pose, and the pose functions set only what differs. hipsY is a
  // full local height, not an offset from kHipHeight. The torso rises from its joint while limbs
  // hang from theirs, so the signs oppose: +12 leans the torso forward, -35 brings a leg forward.
  float hipsY = kHipHeight, hipsPitch = 0, torsoPitch = 0, legL = 0, legR = 0, shinL = 0, shinR = 0,
        armL = 0, armR = 0, foreL = 0, foreR = 0, roll = 0;
};

// A clip through the given poses at the given times.
std::shared_ptr<AnimationClip> Clip(const char* name, WrapMode wrap,
                                    std::initializer_list<std::pair<float, Pose>> keys) {
  auto clip = AnimationClip::Create(name, wrap);
  // Takes a pointer to a Pose member and reads that member from each key, so a field a pose leaves
  // alone is still keyed, at its default.
  auto curve = [&](auto field) {
    engine::AnimationCurve c;
    for (auto& [t, p] : keys) c.AddKey(t, p.*field);
    return c;
  };
  // Each clip keys the same parts and properties, so a limb bent by one clip is not left bent by
  // the next.
  clip->Curve(part::kHips, P::LocalPosition, {}, curve(&Pose::hipsY), {});
  // The legs and torso hang from the hips, so pitch and roll here tip the whole body.
  clip->Curve(part::kHips, P::LocalEulerAngles, curve(&Pose::hipsPitch), {}, curve(&Pose::roll));
  clip->Curve(part::kTorso, P::LocalEulerAngles, curve(&Pose::torsoPitch), {}, {});
  clip->Curve(part::kLegL, P::LocalEulerAngles, curve(&Pose::legL), {}, {});
  clip->Curve(part::kLegR, P::LocalEulerAngles, curve(&Pose::legR), {}, {});
  clip->Curve(part::kShinL, P::LocalEulerAngles, curve(&Pose::shinL), {}, {});
  clip->Curve(part::kShinR, P::LocalEulerAngles, curve(&Pose::shinR), {}, {});
  clip->Curve(part::kArmL, P::LocalEulerAngles, curve(&Pose::armL), {}, {});
  clip->Curve(part::kArmR, P::LocalEulerAngles, curve(&Pose::armR), {}, {});
  clip->Curve(part::kForearmL, P::LocalEulerAngles, curve(&Pose::foreL), {}, {});
  clip->Curve(part::kForearmR, P::LocalEulerAngles, curve(&Pose::foreR), {}, {});
  return clip;
}

Pose Stand() { return {}; }
Pose Stride(float s) {  // s = +1: left leg forward
  Pose p;
  // The hips sink to 1.52 here and rise to 1.65 in Passing, which gives the run its bob, twice per
  // loop.
  p.hipsY = kHipHeight - 0.08f;
  p.torsoPitch = 12;
  p.legL = -35 * s;
  p.legR = 35 * s;
  // The leg in front stays nearly straight and the trailing knee folds: s = 1 gives 10 on the left
  // and 60 on the right.
  p.shinL = s > 0 ? 10 : 60;
  p.shinR = s > 0 ? 60 : 10;
  p.armL = 40 * s;
  p.armR = -40 * s;
  p.foreL = p.foreR = -60;
  return p;
}
// The same on both sides, so one pose serves both halves of the run loop; the turns and the roll
// also start and end on it.
Pose Passing() {
  Pose p;
  p.hipsY = kHipHeight + 0.05f;
  p.torsoPitch = 12;
  p.shinL = p.shinR = 30;
  p.foreL = p.foreR = -60;
  return p;
}
// The depth lowers only the hips; the joint angles are fixed, so a deeper crouch does not bend the
// knees further.
Pose Crouch(float depth) {
  Pose p;
  p.hipsY = kHipHeight - depth;
  p.torsoPitch = 30;
  p.legL = p.legR = -70;
  p.shinL = p.shinR = 110;
  p.armL = p.armR = -30;
  p.foreL = p.foreR = -80;
  return p;
}
Pose Tuck() {
  // The hip height of 1.3, the torso pitch and the forearms are kept from the crouch; the rest is
  // overwritten.
  Pose p = Crouch(0.3f);
  p.legL = p.legR = -90;
  p.shinL = p.shinR = 120;
  p.armL = p.armR = -120;
  return p;
}
Pose Lean(float side) {  // side = -1 left
  Pose p = Passing();
  p.roll = 18 * side;
  // Only the sign of side picks the arms, while the roll scales with it: -1 gives roll -18, left
  // arm -60 and right arm 20.
  p.armL = side < 0 ? -60 : 20;
  p.armR = side < 0 ? 20 : -60;
  return p;
}
Pose Flying(float side = 0) {
  Pose p;
  p.torsoPitch = 55;
  // The legs differ by 10 degrees so that the Fly loop can swap them at its middle key for a slow
  // kick.
  p.legL = 15;
  p.legR = 25;
  p.shinL = p.shinR = 20;
  p.armL = p.armR = 60;
  p.roll = 20 * side;
  return p;
}
Pose Fallen(float forward) {
  Pose p;
  p.hipsY = 0.45f;
  // Pitching the hips lays down torso and legs together. Only the sign counts, and 0 falls
  // backward.
  p.hipsPitch = forward > 0 ? 80 : -80;
  p.armL = p.armR = forward > 0 ? -150 : 150;
  return p;
}

}  // namespace

GameObject* BuildFigure(GameObject* owner) {
  GameObject* root = Part(owner, "Model", {0, 0, 0});
  // The same height as a default Pose, so the figure already stands before a clip plays.
  GameObject* hips = Part(root, "Hips", {0, kHipHeight, 0});
  GameObject* torso = Part(hips, "Torso", {0, 0.15f, 0});
  Part(torso, "Head", {0, 1.05f, 0});
  GameObject* armL = Part(torso, "ArmL", {-0.45f, 0.85f, 0});
  Part(armL, "ForearmL", {0, -0.45f, 0});
  GameObject* armR = Part(torso, "ArmR", {0.45f, 0.85f, 0});
  Part(armR, "ForearmR", {0, -0.45f, 0});
  // Legs hang from the hips rather than the torso, so leaning the torso does not swing them.
  GameObject* legL = Part(hips, "LegL", {-0.2f, -0.05f, 0});
  Part(legL, "ShinL", {0, -0.75f, 0});
  GameObject* legR = Part(hips, "LegR", {0.2f, -0.05f, 0});
  Part(legR, "ShinR", {0, -0.75f, 0});
  Part(owner, part::kRayOrigin, {0, kRayStanding, kRayAhead});
  Part(owner, part::kRollRayOrigin, {0, kRayRolling, kRayAhead});
  return root;
}

// Expects the player on the object given to BuildFigure. In JumpLoop the hips' pitch runs 0, 180,
// 360: ending on 360 rather than 0 carries the somersault on round instead of unwinding it.
void AddRunnerClips(engine::Animation& player, AnimationManager& m) {
  struct Entry {
    AnimationSet AnimationManager::*set;
    std::shared_ptr<AnimationClip> clip;
    float speed;
  };
  Pose s = Stand();
  // clang-format off
  Entry entries[] = {
      {&AnimationManager::idleAnimation,
       Clip("Idle", WrapMode::Loop, {{0, s}, {1, [] { Pose p; p.hipsY -= 0.03f; p.armL = 5; p.armR = -5; return p; }()}, {2, s}}), 1},
      {&AnimationManager::idleAnimation2,
       Clip("Idle2", WrapMode::ClampForever, {{0, s}, {0.5f, [] { Pose p; p.armR = -160; p.foreR = -40; return p; }()}, {1.2f, s}}), 1},
      {&AnimationManager::selectAnimation,
       Clip("Select", WrapMode::ClampForever, {{0, s}, {0.3f, Crouch(0.2f)}, {0.6f, [] { Pose p; p.armL = p.armR = -170; return p; }()}, {1, s}}), 1},
      // Played at speed x 0.08: a stride a little under half a second at the start of a run.
      {&AnimationManager::runAnimation,
       Clip("Run", WrapMode::Loop, {{0, Stride(1)}, {0.15f, Passing()}, {0.3f, Stride(-1)}, {0.45f, Passing()}, {0.6f, Stride(1)}}), 0.08f},
      {&AnimationManager::turnLeftAnimation,
       Clip("TurnLeft", WrapMode::ClampForever, {{0, Passing()}, {0.12f, Lean(-1)}, {0.35f, Passing()}}), 1},
      {&AnimationManager::turnRightAnimation,
       Clip("TurnRight", WrapMode::ClampForever, {{0, Passing()}, {0.12f, Lean(1)}, {0.35f, Passing()}}), 1},
      // Down at once, held, and up at the end: as long as the roll itself (0.75 s).
      {&AnimationManager::rollAnimation,
       Clip("Roll", WrapMode::ClampForever, {{0, Passing()}, {0.06f, Tuck()}, {0.65f, Tuck()}, {0.75f, Passing()}}), 1},
      {&AnimationManager::jumpStartAnimation,
       Clip("JumpStart", WrapMode::ClampForever, {{0, Crouch(0.2f)}, {0.3f, Tuck()}}), 1},
      {&AnimationManager::jumpStartAnimation2,
       Clip("JumpStart2", WrapMode::ClampForever, {{0, Crouch(0.2f)}, {0.15f, [] { Pose p = Stride(1); p.legL = -80; return p; }()}, {0.3f, Stride(1)}}), 1},
      {&AnimationManager::jumpLoopAnimation,
       Clip("JumpLoop", WrapMode::ClampForever, {{0, Tuck()}, {0.2f, [] { Pose p = Tuck(); p.hipsPitch = 180; return p; }()}, {0.4f, [] { Pose p = Tuck(); p.hipsPitch = 360; return p; }()}}), 1},
      {&AnimationManager::jumpEndAnimation,
       Clip("JumpEnd", WrapMode::ClampForever, {{0, Tuck()}, {0.3f, Crouch(0.15f)}}), 1},
      {&AnimationManager::flyUpAnimation,
       Clip("FlyUp", WrapMode::ClampForever, {{0, Crouch(0.2f)}, {0.5f, Flying()}}), 1},
      {&AnimationManager::flyAnimation,
       Clip("Fly", WrapMode::Loop, {{0, Flying()}, {0.5f, [] { Pose p = Flying(); p.legL = 25; p.legR = 15; return p; }()}, {1, Flying()}}), 1},
      {&AnimationManager::flyLeftAnimation,
       Clip("FlyLeft", WrapMode::ClampForever, {{0, Flying()}, {0.15f, Flying(-1)}, {0.35f, Flying()}}), 1},
      {&AnimationManager::flyRightAnimation,
       Clip("FlyRight", WrapMode::ClampForever, {{0, Flying()}, {0.15f, Flying(1)}, {0.35f, Flying()}}), 1},
      {&AnimationManager::dieAnimation,
       Clip("Die", WrapMode::ClampForever, {{0, Passing()}, {0.5f, Fallen(-1)}, {0.8f, Fallen(-1)}}), 1},
      {&AnimationManager::die2Animation,
       Clip("Die2", WrapMode::ClampForever, {{0, Passing()}, {0.4f, Fallen(1)}, {0.8f, Fallen(1)}}), 1},
  };
  // clang-format on
  for (auto& e : entries) {
    // The set gets only the clip's name and speed, so the names in the table must stay distinct
    // for a set to reach its own clip.
    player.AddClip(e.clip);
    (m.*e.set) = {e.clip->name(), e.speed};
  }
}

}  // namespace content
