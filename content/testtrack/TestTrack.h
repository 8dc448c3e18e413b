#pragma once

namespace content {
// A short straight track with one obstacle of each kind, for the runner's own checks:
// a low block to jump over, a bar to roll under, blocks beside the centre lane and a block
// ahead in it.
void RegisterTestTrack();

// Where its obstacles stand (front faces, along z).
inline constexpr float kTestLowBlockZ = 80;
inline constexpr float kTestBarZ = 160;
inline constexpr float kTestSideBlocksZ = 200;
inline constexpr float kTestBlockAheadZ = 300;
}  // namespace content
