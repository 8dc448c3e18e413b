/*
 * Holds the table of obstacle designs and answers questions about their geometry. One group of
 * functions measures where a design's blocks end and where it first closes all three lanes, and
 * from these works out how fast the game may run when one design follows another. The other group
 * finds the height of the ground, a roof or a block at a point, which decides how high coins and
 * pickups hang. Nothing here changes a design: the functions scan its pieces afresh on each call,
 * and a design's pieces need not be sorted.
 */
#include "content/track/Designs.h"

#include <algorithm>
#include <cmath>

#include "content/track/Segments.h"

namespace content {

namespace {

// Leaves out the base, which then defaults to 0, so the piece stands on the track.
Placed Train(int lane, float z, float length) { return {Piece::Train, lane, z, length}; }
Placed Low(int lane, float z) { return {Piece::Low, lane, z, 1.5f}; }
Placed Bar(int lane, float z) { return {Piece::Bar, lane, z, kBarLength}; }
// Pieces standing on a train's top.
Placed LowOnTop(int lane, float z) { return {Piece::Low, lane, z, 1.5f, kTrainHeight}; }
Placed BarOnTop(int lane, float z) { return {Piece::Bar, lane, z, kBarLength, kTrainHeight}; }

}  // namespace

// Built on the first call and kept, so references into it stay valid. An entry reads name, tier,
// pieces, alternative trails, pickup corner: TwoTrains has trains from 8 to 40 in the outer lanes,
// one trail along the centre and one along each roof, and its pickup in the centre lane at 25. An
// entry's position is its number in the "Obstacle" template names and also picks its power-ups and
// treasures, so inserting one in the middle shifts both for those after it.
const std::vector<Design>& Designs() {
  // clang-format off
  static const std::vector<Design> designs = {
      // ---- tier 1: one thing at a time --------------------------------------------------------
      {"TwoTrains", 1, {Train(0, 8, 32), Train(2, 8, 32)},
       {{{1, 4}, {1, 46}}, {{0, 9}, {0, 39}}, {{2, 9}, {2, 39}}}, {1, 25}},
      {"LowRow", 1, {Low(0, 18), Low(1, 18), Low(2, 18)},
       {{{1, 8}, {1, 30}}, {{0, 8}, {0, 30}}, {{2, 8}, {2, 30}}}, {1, 38}},
      {"BarRow", 1, {Bar(0, 22), Bar(1, 22), Bar(2, 22)},
       {{{1, 12}, {1, 34}}, {{0, 12}, {0, 34}}, {{2, 12}, {2, 34}}}, {2, 36}},
      {"WallStep", 1, {Train(0, 8, 18), Train(1, 26, 16)},
       {{{2, 4}, {2, 46}}, {{1, 4}, {1, 20}, {2, 25}, {2, 46}}, {{0, 28}, {0, 46}}}, {2, 20}},
      {"Breather", 1, {},
       {{{1, 4}, {1, 46}}, {{0, 4}, {0, 46}}, {{0, 4}, {1, 16}, {2, 28}, {2, 46}}}, {1, 25}},
      {"Hurdles", 1, {Low(0, 12), Low(1, 24), Low(2, 36)},
       {{{1, 4}, {1, 44}}, {{0, 4}, {0, 44}}, {{2, 4}, {2, 44}}}, {1, 16}},
      {"OneTrain", 1, {Train(1, 12, 26)},
       {{{0, 4}, {0, 46}}, {{2, 4}, {2, 46}}, {{1, 13}, {1, 37}}}, {0, 25}},
      {"Stagger", 1, {Train(0, 8, 14), Train(2, 28, 14)},
       {{{1, 4}, {1, 46}}, {{2, 4}, {2, 22}, {1, 27}, {1, 46}}, {{0, 24}, {0, 46}}}, {1, 20}},
      {"ThreeWays", 1, {Low(0, 22), Train(1, 14, 20), Bar(2, 22)},
       {{{0, 10}, {0, 34}}, {{2, 10}, {2, 34}}, {{1, 15}, {1, 33}}}, {0, 38}},
      {"LowSteps", 1, {Low(0, 16), Low(2, 16), Low(1, 30)},
       {{{1, 6}, {1, 40}}, {{0, 6}, {0, 24}}, {{2, 6}, {2, 24}}}, {1, 20}},
      // ---- tier 2: two things at once ---------------------------------------------------------
      {"TrainAndLows", 2, {Train(1, 10, 28), Low(0, 24), Low(2, 24)},
       {{{0, 16}, {0, 34}}, {{2, 16}, {2, 34}}, {{1, 11}, {1, 37}}}, {0, 40}},
      {"RightTrainMiddleBar", 2, {Train(2, 8, 34), Bar(1, 20), Low(0, 30)},
       {{{1, 12}, {1, 44}}, {{0, 20}, {0, 44}}, {{2, 9}, {2, 41}}}, {1, 36}},
      {"RollThenJump", 2, {Bar(1, 12), Low(1, 30), Train(0, 8, 34)},
       {{{1, 6}, {1, 40}}, {{2, 6}, {2, 44}}, {{0, 9}, {0, 41}}}, {2, 30}},
      {"TrainsThenLow", 2, {Train(0, 14, 16), Train(2, 14, 16), Low(1, 36)},
       {{{1, 10}, {1, 44}}, {{0, 15}, {0, 29}}, {{2, 15}, {2, 29}}}, {0, 40}},
      {"CentreThenLeft", 2, {Train(1, 8, 10), Train(0, 30, 12), Bar(2, 30)},
       {{{2, 6}, {2, 40}}, {{1, 20}, {1, 44}}, {{0, 6}, {0, 26}}}, {1, 34}},
      {"LowBarTrain", 2, {Low(0, 16), Bar(1, 16), Train(2, 12, 18)},
       {{{0, 8}, {0, 24}}, {{1, 8}, {1, 24}}, {{2, 13}, {2, 29}}}, {2, 40}},
      {"CrossOver", 2, {Train(0, 10, 10), Train(1, 10, 10), Train(2, 32, 10)},
       {{{2, 4}, {2, 22}, {1, 28}, {1, 44}}, {{2, 4}, {2, 24}}, {{0, 22}, {0, 44}}}, {0, 34}},
      {"TrainPair", 2, {Train(0, 10, 30), Train(1, 10, 30), Low(2, 24)},
       {{{2, 4}, {2, 44}}, {{0, 11}, {0, 39}}, {{1, 11}, {1, 39}}}, {2, 36}},
      // ---- tier 3: up on the trains, and combinations -----------------------------------------
      {"TopJump", 3, {Train(1, 18, 24), LowOnTop(1, 32), Train(0, 18, 24), Train(2, 18, 24)},
       {{{1, 19}, {1, 41}}, {{0, 19}, {0, 41}}, {{2, 19}, {2, 41}}}, {1, 26}},
      {"TopRoll", 3, {Train(1, 18, 24), BarOnTop(1, 32), Train(0, 18, 24), Train(2, 18, 24)},
       {{{1, 19}, {1, 41}}, {{0, 19}, {0, 41}}, {{2, 19}, {2, 41}}}, {1, 26}},
      {"AllTrains", 3, {Train(0, 20, 22), Train(1, 20, 22), Train(2, 20, 22)},
       {{{1, 21}, {1, 41}}, {{0, 21}, {0, 41}}, {{2, 21}, {2, 41}}}, {1, 30}},
      {"Zigzag", 3, {Train(0, 8, 12), Train(2, 8, 12), Train(0, 30, 12), Train(1, 30, 12)},
       {{{1, 4}, {1, 20}, {2, 27}, {2, 46}}, {{0, 31}, {0, 41}}, {{1, 31}, {1, 41}}}, {1, 14}},
      {"OverTheBar", 3, {Train(0, 8, 34), Train(2, 8, 34), Low(1, 10), Bar(1, 16), Low(1, 40)},
       {{{1, 4}, {1, 46}}, {{0, 9}, {0, 41}}, {{2, 9}, {2, 41}}}, {1, 30}},
      {"DoubleBars", 3, {Bar(0, 14), Bar(1, 14), Bar(2, 14), Bar(0, 26), Bar(1, 26), Bar(2, 26)},
       {{{1, 8}, {1, 34}}, {{0, 8}, {0, 34}}, {{2, 8}, {2, 34}}}, {1, 38}},
      {"Staircase", 3, {Low(0, 12), Train(0, 22, 20), Train(1, 8, 34), Bar(2, 16), Low(2, 30)},
       {{{0, 6}, {0, 41}}, {{2, 6}, {2, 40}}, {{1, 9}, {1, 41}}}, {0, 18}},
      // ---- tier 4: puzzles ----------------------------------------------------------------------
      {"TopGap", 4, {Train(1, 18, 10), Train(1, 32, 10), Train(0, 18, 24), Train(2, 18, 24)},
       {{{1, 19}, {1, 41}}, {{0, 19}, {0, 41}}, {{2, 19}, {2, 41}}}, {1, 24}},
      {"Slalom", 4, {Train(0, 8, 4), Train(2, 8, 4), Train(1, 26, 8), Low(0, 38), Bar(2, 38)},
       {{{1, 4}, {1, 13}, {0, 24}, {0, 44}}, {{1, 4}, {1, 13}, {2, 24}, {2, 44}}, {{1, 27}, {1, 33}}},
       {1, 18}},
      {"Checker", 4, {Low(0, 12), Bar(1, 12), Low(2, 12), Bar(0, 26), Low(1, 26), Bar(2, 26),
                      Low(0, 38), Bar(1, 38), Low(2, 38)},
       {{{1, 4}, {1, 44}}, {{0, 4}, {0, 44}}, {{2, 4}, {2, 44}}}, {1, 20}},
      {"Rooftops", 4, {Train(0, 18, 24), Train(1, 18, 24), Train(2, 18, 24), LowOnTop(1, 28), BarOnTop(0, 30),
                       BarOnTop(2, 36)},
       {{{1, 19}, {1, 41}}, {{0, 19}, {0, 41}}, {{2, 19}, {2, 41}}}, {1, 24}},
      {"JumpThenRoll", 4, {Low(0, 14), Low(1, 14), Low(2, 14), Bar(0, 30), Bar(1, 30), Bar(2, 30)},
       {{{1, 6}, {1, 40}}, {{0, 6}, {0, 40}}, {{2, 6}, {2, 40}}}, {1, 22}},
      {"Tunnel", 4, {Train(0, 8, 34), Train(2, 8, 34), Bar(1, 12), Low(1, 24), Bar(1, 36)},
       {{{1, 6}, {1, 44}}, {{0, 9}, {0, 41}}, {{2, 9}, {2, 41}}}, {1, 30}},
      // ---- tier 5: everything -------------------------------------------------------------------
      {"TopRun", 5, {Train(1, 18, 24), BarOnTop(1, 24), LowOnTop(1, 34), Train(0, 20, 22),
                     Train(2, 20, 22)},
       {{{1, 19}, {1, 41}}, {{0, 21}, {0, 41}}, {{2, 21}, {2, 41}}}, {1, 20}},
      {"Gauntlet", 5, {Train(0, 8, 34), Train(2, 8, 34), Low(1, 10), Bar(1, 20), Low(1, 30), Bar(1, 40)},
       {{{1, 4}, {1, 44}}, {{0, 9}, {0, 41}}, {{2, 9}, {2, 41}}}, {1, 25}},
      {"Switchback", 5, {Train(0, 8, 10), Train(1, 8, 10), Train(1, 24, 10), Train(2, 24, 10), Train(0, 38, 4),
                         Train(1, 38, 4)},
       {{{2, 4}, {2, 17}, {0, 23}, {0, 34}, {2, 38}, {2, 46}}, {{2, 4}, {2, 46}}, {{1, 9}, {1, 17}}}, {2, 14}},
      {"HighWire", 5, {Train(0, 18, 24), Train(1, 18, 24), Train(2, 18, 24), BarOnTop(0, 26), LowOnTop(1, 28),
                       BarOnTop(2, 34)},
       {{{1, 19}, {1, 41}}, {{0, 19}, {0, 41}}, {{2, 19}, {2, 41}}}, {1, 22}},
      {"Crossfire", 5, {Low(0, 10), Bar(1, 10), Train(2, 8, 16), Train(0, 20, 12), Low(1, 22), Bar(2, 28),
                        Bar(0, 36), Train(1, 32, 10), Low(2, 38)},
       {{{1, 4}, {1, 44}}, {{0, 4}, {0, 44}}, {{2, 4}, {2, 44}}}, {1, 16}},
  };
  // clang-format on
  return designs;
}

namespace {

// Both ends count as inside, so where one piece ends and another begins, both are found. The
// margins widen the stretch: a piece from 22 to 22.8 with margins of 1 covers 21 to 23.8.
bool Within(const Placed& p, float z, float before = 0, float after = 0) {
  return z >= p.z - before && z <= p.z + p.length + after;
}

// Height of what the runner runs on at (lane, z): the track or a train's top.
float RunSurface(const Design& d, int lane, float z) {
  float top = 0;
  for (const Placed& p : d.pieces) {
    if (p.lane != lane || !Within(p, z)) continue;
    // Only trains raise the surface, since low blocks are jumped and bars rolled under. A train on
    // the track gives 4.5.
    if (p.piece == Piece::Train) top = std::max(top, p.base + kTrainHeight);
  }
  return top;
}

// A tie keeps the lower lane, because the comparison is strict: x = -1 gives lane 0 and x = 1
// gives lane 1. Positions beyond the outer lanes go to the nearest outer one.
int NearestLane(float x) {
  int best = 0;
  for (int l = 1; l < 3; ++l)
    if (std::abs(x - kLaneX[l]) < std::abs(x - kLaneX[best])) best = l;
  return best;
}

}  // namespace

// Takes the largest end, not the last entry's: in RightTrainMiddleBar the train listed first ends
// at 42, while the low block listed last ends at 31.5.
float ExitZ(const Design& d) {
  float end = 0;
  for (const Placed& p : d.pieces) end = std::max(end, p.z + p.length);
  return end;
}

// Tries each track-level piece's start and keeps the smallest at which all lanes are occupied. In
// ThreeWays the train begins at 14 with the side lanes still open; at 22 the block and the bar
// join it, so the answer is 22. The starting value 1e9 comes back when no such row exists.
float ClosedZ(const Design& d) {
  float closed = 1e9f;
  // Pieces on a roof are passed over, as the train beneath them already occupies the lane.
  auto standsAt = [&d](int lane, float z) {
    for (const Placed& p : d.pieces)
      if (p.lane == lane && p.base == 0 && Within(p, z)) return true;
    return false;
  };
  // A row that closes every lane begins where one of its pieces does.
  for (const Placed& p : d.pieces)
    if (p.base == 0 && p.z < closed && standsAt(0, p.z) && standsAt(1, p.z) && standsAt(2, p.z))
      closed = p.z;
  return closed;
}

// The free stretch is what remains of a's segment plus the run-in to b's first closed row.
// TwoTrains ends at 40 and LowRow closes at 18: with a segment of 49.65 that leaves 27.65 units,
// and dividing by 0.75 * 2 gives a top speed of about 18.4. If b never closes, the result is
// several hundred million, in effect no limit.
float FastestAfter(const Design& a, const Design& b) {
  const float free = kObstacleLength - ExitZ(a) + ClosedZ(b);
  return free / (kRecoveryTime * kUnitsPerSpeed);
}

// Unlike RunSurface this also counts low blocks, so a block on a roof gives 4.5 + 1.6 = 6.1. Bars
// are left out.
float SurfaceUnder(const Design& d, int lane, float z) {
  float top = RunSurface(d, lane, z);
  for (const Placed& p : d.pieces)
    if (p.lane == lane && p.piece == Piece::Low && Within(p, z))
      top = std::max(top, p.base + kLowHeight);
  return top;
}

// Takes x rather than a lane because a trail crossing between lanes passes through positions in
// between; the height switches to the next lane's about halfway.
float CoinHeight(const Design& d, float x, float z) {
  const int lane = NearestLane(x);
  const float run = RunSurface(d, lane, z);
  // Over a low block the coins arc as a jump does; under a bar they stay where a roll takes
  // them, below its beam.
  constexpr float kArcRunUp = 4, kArcHeight = 3.2f;
  // The first matching piece in the design's order decides. In OverTheBar the centre block's arc
  // reaches to 15.5 and the bar's stretch starts at 15; between them the block wins, being listed
  // first.
  for (const Placed& p : d.pieces) {
    // Keeps only pieces standing on the surface found at this z, so that something on the track
    // does not bend coins on a roof above it. A block on a roof therefore needs its train to reach
    // 4 units past it on both sides, or the arc breaks off at the roof's edge.
    if (p.lane != lane || std::abs(p.base - run) > 0.01f) continue;
    if (p.piece == Piece::Bar && Within(p, z, 1, 1)) return run + 0.75f;
    if (p.piece == Piece::Low && Within(p, z, kArcRunUp, kArcRunUp)) {
      // Runs from 0 to 1 over the block and both run-ups. For a block at 18 that is 14 to 23.5:
      // the coins start and end at the usual height of 1, so the arc joins the trail without a
      // step, and peak at 4.2 above the block's middle, 18.75.
      const float t = (z - (p.z - kArcRunUp)) / (p.length + 2 * kArcRunUp);
      return run + 1 + kArcHeight * std::sin(3.1415926f * t);
    }
  }
  return run + 1;
}

}  // namespace content
