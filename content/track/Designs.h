#pragma once
// The obstacle designs of the track, as data: what stands in each lane of a segment, the coin
// trails that show the way through, and where the segment's power-up or treasure stands.
// Designs come in tiers: the first from the start of a run, the others once the run has gone
// far enough (`kTierDistances`), while the earlier ones grow rarer.
#include <cstddef>
#include <iterator>
#include <vector>

namespace content {

// Lanes 0, 1, 2 from left to right, at these x.
inline constexpr float kLaneX[3] = {-2, 0, 2};
inline constexpr float kLaneWidth = 1.8f;
// A train fills its lane to the next one's edge: trains side by side make one top to run
// across, with no gap between them to catch the runner's feet.
inline constexpr float kLaneSpacing = 2;
// Every piece of a design lies within this stretch of the segment's 49.65 units: between two
// segments there is room to change lanes, or to jump onto a train, whatever the speed.
inline constexpr float kZoneStart = 8;
inline constexpr float kZoneEnd = 42;
// Where every lane is closed at once, no sooner than this: a runner that comes down from a jump
// over the segment before's last block still has the time to jump onto a train.
inline constexpr float kWallStart = 18;

inline constexpr float kTrainHeight = 4.5f;
inline constexpr float kLowHeight = 1.6f;
// A bar leaves this much room below it (a rolling runner passes, a standing one does not) and
// reaches high enough that a jump over it is no way through.
inline constexpr float kBarClear = 1.3f;
inline constexpr float kBarTop = 4.6f;
inline constexpr float kBarLength = 0.8f;

enum class Piece {
  Train,  // a carriage to go round or jump onto and run along
  Low,    // a low block to jump
  Bar,    // a barrier to roll under
};

struct Placed {
  Piece piece;
  int lane;
  float z;       // where it begins along the segment
  float length;  // along z
  // What it stands on: the track (0), or a train's top.
  float base = 0;
};

// A coin trail through (lane, z) corners, a coin every 3 units; between corners it runs
// straight, across lanes where two corners differ. Its height follows what stands there: on a
// train's top, arcing over a low block, low under a bar.
struct Corner {
  int lane;
  float z;
};
using Trail = std::vector<Corner>;

struct Design {
  const char* name;
  int tier;  // 1 comes from the start
  std::vector<Placed> pieces;
  std::vector<Trail> trails;  // alternatives: a segment shows one
  Corner pickup;              // where its power-up or treasure stands
};

// Distance from the start of a run (world units) at which each tier comes in, tier 1 at 0: at
// the game's speeds about 50 s, 2, 3.5 and 6 minutes in.
inline constexpr float kTierDistances[] = {0, 1500, 4000, 8000, 14000};
inline constexpr int kTiers = static_cast<int>(std::size(kTierDistances));
// Each tier that comes in halves the weight of those before it, down to a tenth of the newest.
inline constexpr float kTierFade = 0.5f;
inline constexpr float kTierFloor = 0.1f;
// A design comes again only after this many other segments.
inline constexpr int kDesignSpacing = 8;

// The least time a runner has, at the speed it runs, between the end of the last block of a
// segment and the first row of the next segment that closes every lane: a jump's whole flight
// (0.66 s: whatever it did over that last block, it has landed) and a moment to see the row and
// act. Closer than that, a runner that rolled under the last bar or jumped the last block late
// meets the row before it can jump or roll again.
inline constexpr float kRecoveryTime = 0.75f;
// The run speed a game speed stands for: units a second.
inline constexpr float kUnitsPerSpeed = 2;

const std::vector<Design>& Designs();

// Where the last piece of a design ends, along its segment (0 for an empty one).
float ExitZ(const Design& d);
// The first place along a design's segment where a piece stands on the track in every lane (a
// row to jump, roll under or jump onto), or a value past the segment's end when there is none.
float ClosedZ(const Design& d);
// The fastest game speed at which design `b` may come right after design `a`, with
// kRecoveryTime between the end of a's last piece and b's first closed row.
float FastestAfter(const Design& a, const Design& b);

// Height of the solid top under (lane, z) of a design: the track (0), a train's top or a
// block's top.
float SurfaceUnder(const Design& d, int lane, float z);
// Height of a coin (or a pickup's centre) at (x, z): above what stands in the lane nearest x.
float CoinHeight(const Design& d, float x, float z);

}  // namespace content
