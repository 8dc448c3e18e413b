// The track's obstacle designs: the table as authored, the segments built from it, and a way
// through each one, searched for with the stand-in player's swipes through the real controller
// and physics, at every speed a run can meet the design at and from every lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/Content.h"
#include "content/track/Designs.h"
#include "content/track/Segments.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "run/ObRandom.h"
#include "tests/content/DesignWalk.h"

namespace {

using content::Design;
using content::Designs;
using content::Piece;
using content::Placed;
using engine::GameObject;

// The speed a run has reached `distance` units from its start: 10, raised by 1.2 each time
// the distance run (a twelfth of the track covered: speed / 6 a second against 2 × speed)
// passes 2.5, 5, 10 …, up to 38.
float SpeedAt(float distance) {
  float speed = 10, next = 2.5f;
  while (next < distance / 12 && speed < 38) {
    speed = std::min(38.f, speed + 1.2f);
    next *= 2;
  }
  return speed;
}

// Every speed of the ramp from the one a design's tier comes in at, up to the cap.
std::vector<float> SpeedsOf(const Design& d) {
  std::vector<float> out;
  for (float s = SpeedAt(content::kTierDistances[d.tier - 1]);; s = std::min(38.f, s + 1.2f)) {
    out.push_back(s);
    if (s >= 38) break;
  }
  return out;
}

// Where the track first lays a design: the first segment at its tier's distance.
float FirstPlace(const Design& d) {
  const float slots = std::ceil(content::kTierDistances[d.tier - 1] / content::kObstacleLength);
  return -99000 + slots * content::kObstacleLength;
}

// ---- the table ------------------------------------------------------------------------------

TEST(DesignTable, ThirtyObstacleDesignsAndMoreInTiersThatComeInOneAfterAnother) {
  int obstacles = 0;
  std::set<std::string> names;
  std::vector<int> perTier(content::kTiers + 1);
  for (const Design& d : Designs()) {
    EXPECT_TRUE(names.insert(d.name).second) << "two designs named " << d.name;
    ASSERT_GE(d.tier, 1) << d.name;
    ASSERT_LE(d.tier, content::kTiers) << d.name;
    ++perTier[static_cast<size_t>(d.tier)];
    obstacles += !d.pieces.empty();
  }
  EXPECT_GE(obstacles, 30);
  for (int t = 1; t <= content::kTiers; ++t) EXPECT_GT(perTier[static_cast<size_t>(t)], 0) << t;
  // The first tier alone must fill the spacing, or a design would come again too soon.
  EXPECT_GT(perTier[1], content::kDesignSpacing);
  EXPECT_EQ(content::kTierDistances[0], 0);
  for (int t = 1; t < content::kTiers; ++t)
    EXPECT_LT(content::kTierDistances[t - 1], content::kTierDistances[t]);
}

// Whether q stands on a train of its lane along its whole length.
bool OnATrain(const Design& d, const Placed& q) {
  return std::any_of(d.pieces.begin(), d.pieces.end(), [&](const Placed& t) {
    return t.piece == Piece::Train && t.lane == q.lane && t.base == 0 && t.z <= q.z &&
           t.z + t.length >= q.z + q.length;
  });
}

TEST(DesignTable, EveryPieceKeepsToItsLaneAndZoneAndStandsOnTheTrackOrATrain) {
  for (const Design& d : Designs()) {
    SCOPED_TRACE(d.name);
    for (const Placed& p : d.pieces) {
      EXPECT_GE(p.lane, 0);
      EXPECT_LE(p.lane, 2);
      EXPECT_GT(p.length, 0);
      EXPECT_GE(p.z, content::kZoneStart) << "room to change lanes before it";
      EXPECT_LE(p.z + p.length, content::kZoneEnd) << "room to change lanes after it";
      if (p.base != 0) {
        EXPECT_EQ(p.base, content::kTrainHeight);
        EXPECT_NE(p.piece, Piece::Train) << "trains stand on the track";
        EXPECT_TRUE(OnATrain(d, p)) << "a piece up high stands on a train";
      }
      for (const Placed& q : d.pieces) {
        if (&q == &p || q.lane != p.lane || q.base != p.base) continue;
        EXPECT_TRUE(q.z >= p.z + p.length || p.z >= q.z + q.length)
            << "two pieces in one place, lane " << p.lane << " at " << p.z;
      }
    }
    // Trains across all three lanes at once come no sooner than kWallStart.
    for (float z = content::kZoneStart; z < content::kWallStart; z += 0.25f) {
      int closed = 0;
      for (int lane = 0; lane < 3; ++lane)
        closed += std::any_of(d.pieces.begin(), d.pieces.end(), [&](const Placed& t) {
          return t.piece == Piece::Train && t.lane == lane && t.z <= z && t.z + t.length > z;
        });
      EXPECT_LT(closed, 3) << "every lane closed at " << z;
    }
    ASSERT_EQ(d.trails.size(), 3u) << "a segment picks one of three coin trails";
    for (const content::Trail& t : d.trails) {
      ASSERT_GE(t.size(), 2u);
      for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_GE(t[i].lane, 0);
        EXPECT_LE(t[i].lane, 2);
        EXPECT_GE(t[i].z, 0);
        EXPECT_LE(t[i].z, content::kObstacleLength);
        if (i > 0) {
          EXPECT_GT(t[i].z, t[i - 1].z) << "a trail runs forward";
        }
      }
    }
  }
}

// ---- the segments built from it -------------------------------------------------------------

// Everything a segment may show, shown: its three trails and its pickups. Each stands clear of
// the blocks as it shows (a coin's disc is 0.9 across; the pickups' shapes about a unit): under
// a bar it hangs below the beam, beside a train it keeps out of its side. Their trigger spheres
// reach further, into the blocks, which takes nothing from them.
TEST(DesignSegments, CoinsAndPickupsShowClearOfEveryBlock) {
  constexpr float kShows = 0.5f;
  engine::Engine engine;
  content::RegisterAll();
  for (size_t i = 0; i < Designs().size(); ++i) {
    SCOPED_TRACE(Designs()[i].name);
    GameObject* seg = engine::Instantiate(
        engine::Resources::LoadTemplate("Obstacle" + std::to_string(i)),
        engine::Vector3(0, 0, 100 * static_cast<float>(i)), engine::math::Identity());
    auto* ob = seg->GetComponent<ObRandom>();
    ASSERT_NE(ob, nullptr);
    ob->SetEnabled(false);  // no draw: all of them at once
    for (auto& row : ob->coinLine) row->SetActive(true);
    for (auto& pick : ob->powerUp) pick->SetActive(true);
    engine.Step();
    int checked = 0;
    for (auto* sphere : seg->GetComponentsInChildren<engine::SphereCollider>()) {
      const engine::Vector3 at = sphere->transform()->position();
      if (!sphere->isTrigger() || at.y > 20) continue;  // the air coins fly at the ceiling
      ++checked;
      for (engine::Collider* c : engine::Physics::OverlapSphere(at, kShows))
        EXPECT_FALSE(c->CompareTag("Blocks"))
            << sphere->gameObject()->name() << " at z " << at.z - seg->transform()->position().z
            << ", height " << at.y << " touches a block";
    }
    EXPECT_GT(checked, 20) << "the trails' coins and the pickups were looked at";
    engine::Destroy(seg);
  }
}

// ---- a way through --------------------------------------------------------------------------

// How many attempts a way through may take: ample for a design a player can read, far too few
// for one that only luck gets through.
constexpr int kBudget = 600;

std::string Furthest(const walk::Found& found) {
  return "the furthest attempt, " + walk::Describe(found.bestMoves) + ", " +
         walk::Name(found.best.end) + " at " + std::to_string(found.best.z) +
         (found.best.cause.empty() ? "" : " by " + found.best.cause);
}

class WayThrough : public ::testing::TestWithParam<size_t> {};

TEST_P(WayThrough, AtEverySpeedItComesAtAndFromEveryLane) {
  const size_t index = GetParam();
  const Design& d = Designs()[index];
  int phase = 0;
  for (float speed : SpeedsOf(d)) {
    for (int lane = 0; lane < 3; ++lane) {
      // The placement against frames and physics steps changes from case to case, so that
      // every design meets every phase somewhere along its speeds.
      const walk::Start start{index, speed, lane, phase++ % 8, FirstPlace(d)};
      const walk::Found found = walk::Search(start, kBudget);
      EXPECT_TRUE(found.through) << d.name << " at speed " << speed << " from lane " << lane
                                 << " (phase " << start.phase << "): " << Furthest(found);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, WayThrough, ::testing::Range<size_t>(0, Designs().size()),
                         [](const auto& p) { return std::string(Designs()[p.param].name); });

// ---- one design after another ---------------------------------------------------------------

// A pair is walked through both segments, with more attempts: twice the rows to find a way
// through.
constexpr int kPairBudget = 2 * kBudget;

// The design that may come right before b at this speed (both come in by then, and the track
// lets b follow it) and leaves the runner the least room: the one that ends latest and, of
// those, the one that comes `turn`-th.
size_t TightestBefore(size_t b, float speed, int turn) {
  const auto& designs = Designs();
  std::vector<size_t> latest;
  float end = -1;
  for (size_t a = 0; a < designs.size(); ++a) {
    if (SpeedsOf(designs[a]).front() > speed) continue;
    if (content::FastestAfter(designs[a], designs[b]) < speed) continue;
    const float e = content::ExitZ(designs[a]);
    if (e > end + 0.01f) latest.clear();
    if (e >= end - 0.01f) {
      end = std::max(end, e);
      latest.push_back(a);
    }
  }
  return latest.empty() ? b : latest[static_cast<size_t>(turn) % latest.size()];
}

class PairThrough : public ::testing::TestWithParam<size_t> {};

// Each design at every speed it comes at, right after the design that may come before it then
// and ends latest, from a lane that changes with the speed: whatever way the runner takes
// through the first, there is one on through the second.
TEST_P(PairThrough, AfterTheDesignThatLeavesTheLeastRoomAtEverySpeed) {
  const size_t index = GetParam();
  const Design& d = Designs()[index];
  int turn = 0;
  for (float speed : SpeedsOf(d)) {
    walk::Start start{index, speed, turn % 3, (turn * 3) % 8,
                      FirstPlace(d) + content::kObstacleLength};
    start.before = static_cast<int>(TightestBefore(index, speed, turn));
    ++turn;
    const walk::Found found = walk::Search(start, kPairBudget);
    EXPECT_TRUE(found.through) << d.name << " after " << Designs()[start.before].name
                               << " at speed " << speed << " from lane " << start.lane << " (phase "
                               << start.phase << "): " << Furthest(found);
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, PairThrough, ::testing::Range<size_t>(0, Designs().size()),
                         [](const auto& p) { return std::string(Designs()[p.param].name); });

// The walk finds no way where there is none: trains stacked two high in every lane (higher than
// any jump) stop the runner alone and after a design; and the pair of a row of low blocks at the
// very end of one segment and a wall of trains at the very start of the next is one the track
// keeps apart but at a slow run.
TEST(PairWalk, NoWayThroughABlockedRowAloneOrAfterADesignAndTheTrackKeepsATightPairApart) {
  static const Design blocked{"Blocked",
                              1,
                              {{Piece::Train, 0, 20, 10},
                               {Piece::Train, 1, 20, 10},
                               {Piece::Train, 2, 20, 10},
                               {Piece::Train, 0, 20, 10, content::kTrainHeight},
                               {Piece::Train, 1, 20, 10, content::kTrainHeight},
                               {Piece::Train, 2, 20, 10, content::kTrainHeight}},
                              {{{1, 4}, {1, 46}}, {{0, 4}, {0, 46}}, {{2, 4}, {2, 46}}},
                              {1, 30}};
  engine::Resources::RegisterTemplate("BlockedRow",
                                      [] { return content::DesignSegment(blocked, 0); });
  for (int before : {-1, 1}) {
    walk::Start start;
    start.speed = 16;
    start.segment = "BlockedRow";
    start.before = before;
    const walk::Found found = walk::Search(start, kPairBudget);
    EXPECT_FALSE(found.through) << "after " << before << ": " << walk::Describe(found.moves);
    EXPECT_GT(found.walks, 50) << "it searched";
    EXPECT_EQ(found.best.end, walk::End::Died);
  }

  const Design lateLows{
      "LateLows",
      1,
      {{Piece::Low, 0, 40.5f, 1.5f}, {Piece::Low, 1, 40.5f, 1.5f}, {Piece::Low, 2, 40.5f, 1.5f}},
      {},
      {1, 30}};
  const Design earlyWall{
      "EarlyWall",
      1,
      {{Piece::Train, 0, 8, 20}, {Piece::Train, 1, 8, 20}, {Piece::Train, 2, 8, 20}},
      {},
      {1, 30}};
  EXPECT_LT(content::FastestAfter(lateLows, earlyWall), 12)
      << "a wall of trains 16 units after a row of low blocks, only at a slow run";
  EXPECT_GE(content::FastestAfter(earlyWall, lateLows), 38) << "the other way round, at any speed";
  const auto breather = std::find_if(Designs().begin(), Designs().end(),
                                     [](const Design& d) { return d.pieces.empty(); });
  ASSERT_NE(breather, Designs().end());
  for (const Design& a : Designs())
    EXPECT_GE(content::FastestAfter(*breather, a), 38) << a.name << " after the breather";
}

// Found walking pairs: a roll out of the design before, a jump during it, and the runner comes
// down in front of the bar of the next with a coin hung under it. It must meet the bar's face
// (or pass), never stand there alive.
TEST(PairWalk, AJumpOutOfARollThatLandsAtABarWithACoinUnderItMeetsTheFace) {
  const auto named = [](std::string_view name) {
    const auto d = std::find_if(Designs().begin(), Designs().end(),
                                [&](const Design& x) { return x.name == name; });
    EXPECT_NE(d, Designs().end()) << name;
    return static_cast<size_t>(d - Designs().begin());
  };
  const size_t after = named("CentreThenLeft");
  walk::Start start{after, 30.4f, 2, 1, FirstPlace(Designs()[after]) + content::kObstacleLength};
  start.before = static_cast<int>(named("Staircase"));
  const walk::Outcome o = walk::Walk(start, {{33, walk::Way::Down}, {47, walk::Way::Up}});
  EXPECT_NE(o.end, walk::End::Frozen) << "at z " << o.z << " before " << o.cause;
  EXPECT_NE(o.end, walk::End::Inside) << "at z " << o.z;
}

}  // namespace
