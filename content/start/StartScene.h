#pragma once

namespace content {
// The scene "start", build number 0, where every launch begins: the start canvas, which loads the
// menu (build number 1) behind its loading bar, and the shell's managers that are kept from then
// on (the ad managers and button binder, the reward receiver, the pause and tip panels, the
// shell music, the play-time guard and the word filter).
void RegisterStart();
}  // namespace content
