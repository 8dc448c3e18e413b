#pragma once
// The physics of a run, as one workload for two implementations: the engine's scene objects and
// collision world, and a floor written straight on Bullet (PhysicsFloorBench.cpp). Both lay the
// same track and move the same runner, frame by frame at a fixed 1/60 s with physics steps at
// 50 Hz:
//  - two rows of segments recycled ahead of the runner once they fall behind: the track (a floor,
//    posts beside the lanes and coins, trigger spheres spinning about their own centres) and the
//    sides (walls and houses): about 150 static boxes and 40 coins at any time;
//  - the runner, an upright capsule moved every frame with gravity, its forward run and the
//    easing towards the lane it changes to now and then; it takes the coins it runs through;
//  - in every physics step three rays of 0.5 from the runner: both sides and ahead.
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace bench::run_workload {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kStepSeconds = 0.02;
constexpr float kLanes[3] = {-2, 0, 2};
constexpr float kSpeed = 24;  // units a second along +z
constexpr float kGravity = 130;
constexpr int kFramesPerLane = 50;  // between lane changes
constexpr int kLaneOrder[4] = {1, 2, 1, 0};

// Where the runner's feet start: above the floor by more than the capsule's skin, so that its
// first move is a fall and not a push out of the floor.
constexpr float kStartHeight = 0.1f;
constexpr float kCapsuleRadius = 0.35f;
constexpr float kCapsuleHeight = 2;
constexpr float kCapsuleSkin = 0.08f;
constexpr float kCoinRadius = 0.5f;
constexpr float kSpinDegreesPerSecond = 270;
constexpr float kRayLength = 0.5f;

// A box of a segment, in the segment's space.
struct Box {
  float x, y, z;  // centre
  float w, h, d;  // size
};

// The track: a floor and posts outside the lanes, and ten coins along the lanes. Floors overlap
// their neighbours a little: Bullet rounds a box's edges by its margin, which leaves a notch 0.04
// deep where two floors only meet, and a capsule resting within a sweep's tolerance of the floor
// there meets the far edge or not by a hair (by how each world happens to keep its boxes' volumes),
// so that two runs of the same moves would part.
constexpr float kTrackLength = 50;
constexpr int kTrackSegments = 4;
constexpr float kFloorOverlap = 0.1f;
constexpr auto kTrackBoxes = [] {
  std::array<Box, 11> boxes{};
  boxes[0] = {0, -0.5f, 25, 7, 1, 50 + 2 * kFloorOverlap};
  for (int i = 0; i < 10; ++i)  // posts on both sides, every 10 units
    boxes[1 + i] = {i % 2 ? 3.4f : -3.4f, 1, 5 + 10.f * static_cast<float>(i / 2), 0.4f, 2, 0.4f};
  return boxes;
}();
constexpr int kCoinsPerTrackSegment = 10;
// Coin i of a track segment: lane and z.
constexpr int CoinLane(int i) { return (i / 2) % 3; }
constexpr float CoinZ(int i) { return 3 + 4.7f * static_cast<float>(i); }
constexpr float kCoinY = 1;

// The sides: walls and houses along both edges of the track, the left the right's mirror.
constexpr float kSideLength = 25;
constexpr int kSideSegments = 8;
constexpr Box kRightSide[] = {{6, 1.5f, 12.5f, 1, 3, 25}, {9, 3, 3, 4, 6, 5},   {9, 4, 10, 4, 8, 6},
                              {9.5f, 2.5f, 17, 5, 5, 5},  {9, 5, 23, 4, 10, 3}, {12, 1, 6, 2, 2, 2},
                              {12, 1, 19, 2, 2, 2}};
constexpr auto kSideBoxes = [] {
  std::array<Box, 2 * std::size(kRightSide)> boxes{};
  for (size_t i = 0; i < std::size(kRightSide); ++i) {
    boxes[2 * i] = kRightSide[i];
    boxes[2 * i + 1] = kRightSide[i];
    boxes[2 * i + 1].x = -kRightSide[i].x;
  }
  return boxes;
}();

// The lane the runner heads for in frame `frame`.
constexpr float LaneAt(long frame) { return kLanes[kLaneOrder[(frame / kFramesPerLane) % 4]]; }

// The sideways part of the runner's move this frame: an exponential approach to the lane.
inline float LaneEasing(float x, float lane, float dt) {
  float t = dt * 6;
  return (lane - x) * (t < 0 ? 0 : t > 1 ? 1 : t);
}

}  // namespace bench::run_workload
