#pragma once
// The stand-in player's look ahead: what it sees of the blocks in its way, and a runner of its
// imagination that it plays a jump, a roll or a slam through before it swipes. The imagined
// runner follows the game's rules as a player has learnt them (how high a jump goes, how long a
// roll lasts, how a slam drops), not the game's code.
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {
class Collider;
}

namespace sim::foresight {

// Obstacles are solid: the stand-in's queries leave the triggers (coins, pickups, the volumes
// that travel with the runner) out, which spares them almost all their narrow phase.
inline constexpr auto kSolids = engine::QueryTriggerInteraction::Ignore;
// Kept from one look to the next: the stand-in looks every frame.
std::vector<engine::RaycastHit>& Hits();
bool IsBlock(const engine::Collider* c);

// The runner's fall (world units a second squared; a slam's is five times that) and the seconds
// a roll needs on the ground before a bar, or a jump before a low block.
inline constexpr float kGravity = 130;
inline constexpr float kRollLead = 0.12f;
inline constexpr float kJumpLead = 0.1f;
// Frames from a swipe begun to the game acting on it; the roll's frames.
inline constexpr int kLatency = 3;
inline constexpr int kRollFrames = 45;
// When the stand-in jumps a low block or rolls under a bar by its plain rules, seconds before.
inline constexpr float kJumpAt = 0.25f;
inline constexpr float kRollAt = 0.28f;

// A block seen ahead: its extent along z and in height.
struct Seen {
  float z0, z1, y0, y1;
};

// The blocks in the lanes the runner's body is in.
class Ahead {
 public:
  Ahead();
  void Clear();
  // Adds the blocks that rays along z in the lane at x meet within range, at the heights a
  // runner on `base` meets them, and the one it stands on.
  void Gather(float x, float z, float base, float range);
  const std::vector<Seen>& blocks() const { return seen_; }

 private:
  void Add(const engine::Collider* c);
  std::vector<Seen> seen_;
  std::vector<const engine::Collider*> added_;
};

// The runner as the stand-in imagines it: where it is, how it rises and falls.
struct Imagined {
  float z, y, rise;
  bool grounded;
  int rollLeft;  // frames of a roll still to go
  float speed;   // world units a second along z
  // Frames until a lane change made earlier is over, which ends a slam under way then (the
  // game's lane change does, a second after it began); -1 when none is.
  int slamCut = -1;
};

enum class Act { None, Jump, Roll, Slam };

// Whether a slam helps a runner in the air (at y, rising at `rise`, over ground at `ground`)
// with what it meets in t seconds, reaching up to `top`: it would not pass over it, would not
// come down by itself `lead` seconds before, and comes down in time with the slam.
bool SlamHelps(float y, float rise, float ground, float t, float top, float lead);

// Plays `act` (begun `delay` frames from now) in the head against what is seen, and after it
// the plain rules (jump a low block kJumpAt before, roll under a bar kRollAt before, slam when
// that helps), for `frames`: whether the runner is still untouched by then, and if not, what it
// met.
bool Survives(const std::vector<Seen>& blocks, Imagined r, Act act, int delay, int frames,
              const Seen** hit = nullptr);

}  // namespace sim::foresight
