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
// The origin of the obstacle rays, a child of the runner itself: the clips hold it at the
// standing height and only the roll lowers it, so it finds low blocks and bars while running
// and passes under bars while rolling.
inline constexpr const char* kRayOrigin = "RayOrigin";
}  // namespace part

// Standing height of the hips above the feet.
inline constexpr float kHipHeight = 1.6f;
// Height of the obstacle rays standing and rolling, and how far ahead of the capsule's centre
// they start.
inline constexpr float kRayStanding = 1.35f;
inline constexpr float kRayRolling = 0.9f;
inline constexpr float kRayAhead = 0.35f;

// Builds the figure ("Model" and its parts) and the ray origin under the object that carries
// the clip player.
engine::GameObject* BuildFigure(engine::GameObject* owner);
// Adds every clip the runner's animation states play to the clip player and names them in
// the manager's sets.
void AddRunnerClips(engine::Animation& player, AnimationManager& manager);

}  // namespace content
