#pragma once
// Walks the runner, as the game builds it, through one obstacle design of the real track at a
// held speed, with swipes of the primary pointer at chosen frames (the stand-in player's
// swipes: lane changes, jumps, rolls, slams), and searches over their timings for a way
// through: the real controller, physics and routines decide every attempt.
//
// The design's segment lies between two empty floors, as the track lays it between other
// segments. The runner enters where the segment before it would have let it go (the end of that
// segment's obstacle zone), on the ground in a lane of its own choosing. With a design before
// it, the runner enters that one so, and goes through both: whatever way it takes through the
// first leaves it where the second begins. It is through once it
// has reached the end of the segment alive; it fails when it dies, stands still alive (frozen)
// or is alive inside a block.
#include <string>
#include <vector>

#include "sim/Swipe.h"

namespace walk {

using Way = sim::Swipe::Way;

struct Move {
  int frame;  // the frame whose input holds the swipe's press
  Way way;
};

struct Start {
  size_t design = 0;
  float speed = 10;
  int lane = 1;
  // Where the segment lies against the frames and physics steps: eighths of the 0.1 s over which
  // frames (1/60 s) and steps (1/50 s) come back into line.
  int phase = 0;
  // Where the segment lies along the world, as the track lays it: runs begin far from the
  // origin, where positions are coarser.
  float at = -99000;
  // The design of the segment laid just before, walked first; -1: an empty floor.
  int before = -1;
  // Segment templates to walk instead of the designs', by name (a test's own designs).
  std::string segment, beforeSegment;
};

enum class End { Through, Died, Frozen, Inside, OutOfTime };

struct Outcome {
  End end = End::OutOfTime;
  int frame = 0;      // of the end
  float z = 0;        // where the runner was then, along the segment
  std::string cause;  // the block that ended it, by name ("Train", "LowBlock", "Bar", "Ramp")
  bool airborne = false;
  int entered = -1;  // the first frame in which the runner was past where it enters the segment
};

const char* Name(End end);
const char* Name(Way way);
std::string Describe(const std::vector<Move>& moves);

// One attempt, in an engine of its own: with the swipes given, or with the stand-in player
// steering.
Outcome Walk(const Start& start, const std::vector<Move>& moves);
Outcome WalkStandIn(const Start& start);

struct Found {
  bool through = false;
  std::vector<Move> moves;  // the way, when through
  int walks = 0;            // attempts it took
  Outcome best;             // the attempt that got furthest, when not through
  std::vector<Move> bestMoves;
};

// Fewest frames between two swipes of the way: as quick as a player's fingers go.
inline constexpr int kSwipeGap = 9;

// Searches swipe timings for a way through, trying at most `budget` attempts. Each failed attempt
// asks for one more swipe in the second before the failure (and after the last swipe), every few
// frames, the latest first; the kind of block that ended it says which swipes to try first.
Found Search(const Start& start, int budget);

}  // namespace walk
