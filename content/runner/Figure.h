#pragma once
// The runner as an articulated figure: a hierarchy of named parts that the animation clips
// pose. The parts' looks are added by the art (meshes and materials by role).
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"

class AnimationManager;

namespace content {

// Part paths below the object that carries the clip player, used by the clips.
namespace part {
inline constexpr const char* kHips = "Model/Hips";
inline constexpr const char* kTorso = "Model/Hips/Torso";
inline constexpr const char* kHead = "Model/Hips/Torso/Head";
inline constexpr const char* kArmL = "Model/Hips/Torso/ArmL";
inline constexpr const char* kForearmL = "Model/Hips/Torso/ArmL/ForearmL";
inline constexpr const char* kArmR = "Model/Hips/Torso/ArmR";
inline constexpr const char* kForearmR = "Model/Hips/Torso/ArmR/ForearmR";
inline constexpr const char* kLegL = "Model/Hips/LegL";
inline constexpr const char* kShinL = "Model/Hips/LegL/ShinL";
inline constexpr const char* kLegR = "Model/Hips/LegR";
inline constexpr const char* kShinR = "Model/Hips/LegR/ShinR";
// The origins of the obstacle rays, children of the runner itself and posed by no clip: one at
// the standing height, and one under bars for the whole of a roll, whatever clip plays then.
inline constexpr const char* kRayOrigin = "RayOrigin";
inline constexpr const char* kRollRayOrigin = "RollRayOrigin";
}  // namespace part

// Standing height of the hips above the feet.
inline constexpr float kHipHeight = 1.6f;
// The runner's capsule: narrow enough that the side rays (0.5 long, from the capsule's axis)
// reach past its skin to a block it stopped against beside it.
inline constexpr float kCapsuleRadius = 0.35f;
inline constexpr float kCapsuleSkin = 0.08f;
// Height of the obstacle rays standing and rolling (within the rolling capsule, one unit
// tall), and how far ahead of the capsule's axis they start: inside the capsule, so that they
// never see it, and well short of its front, so that the face it stopped at lies ahead.
inline constexpr float kRayStanding = 1.35f;
inline constexpr float kRayRolling = 0.7f;
inline constexpr float kRayAhead = 0.15f;

// Builds the figure ("Model" and its parts) and the ray origins under the object that carries
// the clip player.
engine::GameObject* BuildFigure(engine::GameObject* owner);
// Adds every clip the runner's animation states play to the clip player and names them in
// the manager's sets.
void AddRunnerClips(engine::Animation& player, AnimationManager& manager);

}  // namespace content
