#pragma once
// The runner of a run scene: figure, capsule, controller, animation, shadow, the obstacle-ray
// origin, the power-up props and effects, and the revive trigger.
#include "engine/core/GameObject.h"

namespace content {

engine::GameObject* BuildPlayer();

}  // namespace content
