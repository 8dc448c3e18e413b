#pragma once

namespace content {
// The run scene "main": the player, the endless track, the camera and the world bending,
// the run's music, and the screens of a run (HUD, pause, revive offer, game over, gift pack).
void RegisterMainScene();
}  // namespace content
