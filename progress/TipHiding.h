#pragma once
// The self-hiding tip of the menu and of the shop: once armed, it counts the engine's time scale
// each frame (one a frame at normal speed, nothing while time stands still) and hides the tip's
// object when the count passes 40.
#include "engine/ui/Text.h"

// Runs one frame of the timer of a tip whose fields are `Tips`, `times` and `enNo` (armed).
void RunTipHiding(const engine::Ref<engine::Text>& Tips, float& times, bool& enNo);
