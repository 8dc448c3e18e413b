#pragma once
// The stand-in player's plan: a runner of its imagination that follows the game's rules as a
// player has learnt them (how a lane change eases over, how high and long a jump goes, how a slam
// drops, how long a roll lasts and that it stands up only where there is room, how wide and tall
// the runner is and how far ahead it meets a face), run frame by frame against the blocks seen
// ahead, and a search over the chain of swipes (lane changes, jumps, rolls, slams, and their
// frames) that takes it through untouched. The imagined runner is a box: its rounded edges only
// ever make the real one clear more than it does.
#include <array>
#include <cstdint>
#include <vector>

#include "sim/Swipe.h"

namespace sim::plan {

using Way = Swipe::Way;

// Frames from the frame a swipe is begun in to the frame the game acts on it; the fewest frames
// between two swipes' actions, as quick as a player's fingers go.
inline constexpr int kLatency = 3;
inline constexpr int kSwipeGap = 9;
inline constexpr int kUnsure = -2;

// A solid block seen ahead, along z relative to the plan's origin.
struct Block {
  float x0, x1, y0, y1, z0, z1;
};

// The imagined runner after a frame. Timers count the frames until a routine of the game's acts:
// a roll's or slam's stand-up (standing up waits while something is over the runner's head), a
// lane change's end of a slam.
struct Body {
  float z = 0, x = 0, y = 0, rise = 0;
  float lane = 0;  // the lane centre it eases towards
  bool grounded = true;
  uint8_t onGround = 2;  // frames it has been on the ground
  bool edge = false;     // near the edge of the top it stands on
  bool close = false;    // it landed, or nearly, by less than the game's rounding
  bool low = false;      // rolling: a unit tall
  bool slam = false;     // falling five times as fast
  std::array<int16_t, 3> standUp{};
  std::array<int16_t, 3> slamEnd{};
};

struct Move {
  int frame;  // of the plan, from 1: the frame whose update acts on the swipe
  Way way;
};

// What the runner meets, with a margin around each block.
class World {
 public:
  World();
  void Set(const std::vector<Block>& blocks, float margin);
  float margin() const { return margin_; }
  // Height of the top the runner stands on at (x, z), coming from `from` (a top no higher than
  // where its feet were): the track (0), a train's or a block's top.
  float Support(float x, float z, float from) const { return Support(x, z, from, false); }
  // Whether the top under (x, z) is one the runner is near the edge of, about to slide off:
  // when it jumps or rolls there the game may already have it in the air.
  bool OnEdge(float x, float z, float from) const {
    return Support(x, z, from, false) != Support(x, z, from, true);
  }
  // The block the runner's body (rolling or not) meets at (x, y, z), or -1.
  int Meets(float x, float y, float z, bool low) const;
  const Block& block(int i) const { return blocks_[static_cast<size_t>(i)]; }

 private:
  static constexpr int kCellOf = 16;  // blocks a cell lists at most
  static constexpr float kCell = 2;
  static constexpr float kFrom = -60;  // the first cell's z
  static constexpr int kCells = 160;
  struct Cell {
    uint8_t count = 0;
    std::array<uint8_t, kCellOf> at{};
  };
  const Cell* CellAt(float z) const;
  float Support(float x, float z, float from, bool inside) const;
  std::vector<Block> blocks_;
  std::array<Cell, kCells> cells_{};
  float margin_ = 0;
};

// One frame of the imagined runner, at `forward` units a frame, acting on `way` (or nothing).
// Returns the block it met, -1 when none, or kUnsure when it jumped or rolled in the first frame
// after it landed: the game may not yet have it on the ground then.
int Step(Body& b, const World& w, float forward, const Way* way);

struct Result {
  bool through = false;
  int frames = 0;  // reached untouched (the horizon when through)
  int block = -1;  // what stopped it
};

// Searches for the swipes that take the imagined runner from `start` through `frames` frames
// untouched. `fixed` are swipes already under way (kept, first); the moves found follow them,
// kSwipeGap apart at least. The first try is `hint` (the plan before, when it still holds). The
// search goes on from the try that got furthest: one more swipe in the frames before what
// stopped it, of the kinds that block asks for first.
class Planner {
 public:
  Planner();
  // Whether a way through was found; `out` gets the moves (the best found when none).
  bool Search(const Body& start, const World& world, float forward, int frames,
              const std::vector<Move>& fixed, const std::vector<Move>& hint, int budget,
              std::vector<Move>& out);
  // The runner's course under the last plan found, frame by frame (0: the start).
  const std::vector<Body>& course() const { return course_; }
  int tries() const { return tries_; }
  int reached() const { return bestFrames_; }

 private:
  static constexpr int kMoves = 12;
  struct Try {
    std::array<Move, kMoves> moves;
    uint8_t count;
    int16_t frames;  // reached untouched
    int16_t rank;    // which is looked at first: the furthest
    int16_t block;
    bool operator<(const Try& o) const { return rank != o.rank ? rank < o.rank : count > o.count; }
  };
  Result Run(const Body& from, int fromFrame, const Move* moves, size_t count, size_t next,
             std::vector<Body>& states);
  void Consider(const Try& t);

  const World* world_ = nullptr;
  float forward_ = 0;
  int frames_ = 0;
  int tries_ = 0;
  std::vector<Try> open_;
  std::vector<Body> states_, child_;
  Try best_{};
  int bestFrames_ = -1;
  std::vector<Body> course_;
};

}  // namespace sim::plan
