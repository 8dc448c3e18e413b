// Obstacles against the runner as the game builds it: solid blocks that stop its capsule, and
// its rays that then find the face it stopped at. Every case runs at the speeds a run reaches,
// from the start to the cap, and with the block placed at every phase of the frame against the
// physics step (frames of 1/60 s, steps of 1/50 s: the pattern repeats every 0.1 s).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "progress/GameControll.h"
#include "run/Controller.h"
#include "tests/run/Course.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kSpeeds[] = {10, 16, 20.8f, 30, 38};
constexpr int kPhases = 8;
// Where a run's track begins: a float holds positions there to within 0.008 only.
constexpr float kTrackStart = -99000;

// "speed20_8" for 20.8.
std::string SpeedName(float speed) {
  int tenths = static_cast<int>(std::lround(speed * 10));
  return "speed" + std::to_string(tenths / 10) +
         (tenths % 10 ? "_" + std::to_string(tenths % 10) : "");
}
using runtest::Course;
using runtest::kBarDepth;
using runtest::kLaneWidth;
using runtest::kTolerance;

// Where a block's face goes for a phase: 30 units of run-up, the approach's own distance, and
// a fraction of the 0.1 s over which frames and steps come back into line.
float FaceFor(const Course& k, float lead, int phase) {
  return k.z() + 30 + lead + k.forward() * 0.1f * static_cast<float>(phase) / kPhases;
}

// ---- approaches that must kill ----------------------------------------------------------------

enum class Approach { RunIntoTrain, RunIntoLow, RunIntoBar, JumpShortOfTrain, Slam, RollEnds };

struct KillCase {
  Approach approach;
  const char* name;
  // Seconds before the face (at the runner's speed) at which the approach acts.
  float leadSeconds;
};

constexpr KillCase kKills[] = {
    {Approach::RunIntoTrain, "RunIntoTrain", 0},
    {Approach::RunIntoLow, "RunIntoLowBlock", 0},
    {Approach::RunIntoBar, "RunIntoBar", 0},
    // Comes down in front of the train: still below its top when it reaches the face.
    {Approach::JumpShortOfTrain, "JumpShortOfTrain", 0.6f},
    // Jumps, then slams from near the top of the jump, meeting the train low.
    {Approach::Slam, "Slam", 0.45f},
    // The roll ends a moment before a bar, the runner clear of it: it stands up into its way.
    {Approach::RollEnds, "RollEndsBeforeBar", 0.85f},
};

using KillParam = std::tuple<KillCase, float>;
class Kills : public ::testing::TestWithParam<KillParam> {};

TEST_P(Kills, AtEveryPhaseTheRunnerDiesInFrontOfTheFaceAndNeverInside) {
  // Named, not bound: the approach is read inside a lambda.
  const KillCase& kase = std::get<0>(GetParam());
  const float speed = std::get<1>(GetParam());
  for (int phase = 0; phase < kPhases; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    Course k(speed);
    const float lead = kase.leadSeconds * k.forward();
    const float face = FaceFor(k, lead, phase);
    switch (kase.approach) {
      case Approach::RunIntoLow:
        k.Low(0, face);
        break;
      case Approach::RunIntoBar:
      case Approach::RollEnds:
        k.Bar(0, face);
        break;
      default:
        k.Train(0, face);
        break;
    }
    // A coin in the block, in the way of the runner's rays, as the track hangs them under bars:
    // it must not hide the face.
    k.Coin({0, 1.2f, face + 0.4f});
    k.Calls("ShowADOnFinish");
    bool acted = false, slammed = false, rolled = false;
    double slamAt = -1;
    k.Drive(face + 60, 6, [&] {
      const bool due = !acted && face - k.front() <= lead + k.SwipeLead();
      if (kase.approach == Approach::JumpShortOfTrain && due) {
        k.Swipe(Course::Way::Up);
        acted = true;
      } else if (kase.approach == Approach::Slam) {
        if (due) {
          k.Swipe(Course::Way::Up);
          acted = true;
          slamAt = engine::Time::time() + 0.3;
        } else if (slamAt > 0 && engine::Time::time() >= slamAt) {
          k.Swipe(Course::Way::Down);
          slamAt = -1;
        }
      } else if (kase.approach == Approach::RollEnds && due) {
        k.Swipe(Course::Way::Down);
        acted = true;
      }
      if (kase.approach == Approach::Slam && k.c->gPower == 5) slammed = true;
      if (kase.approach == Approach::RollEnds && k.c->iRoll) rolled = true;
    });
    if (kase.leadSeconds > 0) {
      EXPECT_TRUE(acted) << "the approach never came";
    }
    if (kase.approach == Approach::Slam) {
      EXPECT_TRUE(slammed) << "a slam, not a roll";
    }
    if (kase.approach == Approach::RollEnds) {
      EXPECT_TRUE(rolled);
    }
    ASSERT_TRUE(Controller::iDie) << "passed the block at z " << k.z() << ", face " << face;
    EXPECT_LE(k.front(), face + kTolerance) << "killed in front of the face";
    EXPECT_GT(k.front(), face - 0.8f) << "killed at the face, not before it";
    EXPECT_EQ(k.Calls("ShowADOnFinish"), 1);
    k.engine.RunGameSeconds(0.5);
    EXPECT_LE(k.Penetration(), kTolerance) << "the dead runner lies outside the block";
    EXPECT_EQ(k.Calls("ShowADOnFinish"), 0) << "one end-of-run ad a death";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Kills,
                         ::testing::Combine(::testing::ValuesIn(kKills),
                                            ::testing::ValuesIn(kSpeeds)),
                         [](const auto& p) {
                           std::string s = std::to_string(std::get<1>(p.param));
                           s = s.substr(0, s.find('.') + 2);
                           std::replace(s.begin(), s.end(), '.', '_');
                           return std::string(std::get<0>(p.param).name) + "_speed" + s;
                         });

// ---- approaches that must not kill ------------------------------------------------------------

class Passes : public ::testing::TestWithParam<float> {};

TEST_P(Passes, ARunnerThatComesDownOnATrainsTopRunsAlongItAndDiesOnlyAtAFaceAhead) {
  const float speed = GetParam();
  for (int phase = 0; phase < kPhases; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    Course k(speed);
    const float lead = 0.25f * k.forward();  // high above the top when it passes the face
    const float face = FaceFor(k, lead, phase);
    const float length = std::max(40.f, k.forward() * 0.8f);
    k.Train(0, face, length);
    const float wall = face + length - 4;  // a taller block standing on the train's top
    k.Block({-kLaneWidth / 2, 4.5f, wall}, {kLaneWidth / 2, 9, wall + 2});
    bool jumped = false;
    bool onTop = false;
    k.Drive(wall + 10, 6, [&] {
      if (!jumped && face - k.front() <= lead + k.SwipeLead()) {
        k.Swipe(Course::Way::Up);
        jumped = true;
      }
      if (k.z() > face && k.cc->isGrounded()) {
        onTop = onTop || k.feet() > 4.4f;
        EXPECT_GT(k.feet(), 4.4f) << "on the ground beside the train's top at z " << k.z();
      }
    });
    EXPECT_TRUE(onTop) << "landed on the top";
    ASSERT_TRUE(Controller::iDie);
    EXPECT_GT(k.z(), wall - 1) << "it ran along the top up to the block standing on it";
    EXPECT_LE(k.front(), wall + kTolerance);
  }
}

TEST_P(Passes, ARollCarriesUnderBarsForItsWholeLengthAlsoWithALaneChange) {
  const float speed = GetParam();
  // The bars are met this far into the roll's 0.75 s, the last one just before it ends.
  for (float into : {0.1f, 0.4f, 0.65f, 0.7f}) {
    for (bool swerve : {false, true}) {
      for (int phase = 0; phase < kPhases; phase += 3) {
        SCOPED_TRACE("bar at " + std::to_string(into) + " s, lane change " +
                     std::to_string(swerve) + ", phase " + std::to_string(phase));
        Course k(speed);
        const float lead = into * k.forward();
        const float face = FaceFor(k, lead, phase);
        for (float lane : {-2.f, 0.f, 2.f}) k.Bar(lane, face);
        bool rolled = false;
        k.Drive(face + 4, 4, [&] {
          if (!rolled && face - k.front() <= lead + k.SwipeLead()) {
            k.Swipe(Course::Way::Down);
            // A lane change during the roll plays a turn clip, which holds the standing pose.
            if (swerve) k.Swipe(Course::Way::Left);
            rolled = true;
          }
        });
        EXPECT_FALSE(Controller::iDie) << "killed under a bar at z " << k.z();
        EXPECT_GE(k.z(), face + 4);
      }
    }
  }
}

TEST_P(Passes, ABlockBesidePushesTheRunnerBackALaneWithoutADeath) {
  const float speed = GetParam();
  for (int phase = 0; phase < kPhases; phase += 2) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    Course k(speed);
    // A long train in the left lane, already beside the runner when it swerves.
    const float start = k.z() + 2 + k.forward() * 0.1f * static_cast<float>(phase) / kPhases;
    k.Train(-2, start, 80 + k.forward() * 2);
    k.Drive(start + 6, 2);
    ASSERT_FALSE(Controller::iDie);
    k.Swipe(Course::Way::Left);
    k.Drive(start + 80, 2);
    EXPECT_FALSE(Controller::iDie);
    // Each step in which the side ray still finds the train sends the runner one more lane
    // away from it, so it may end up beyond the centre lane.
    EXPECT_NE(k.c->curPosition, -2.f) << "sent away from the train";
    EXPECT_NEAR(k.player->transform()->position().x, k.c->curPosition, 0.05f);
  }
}

TEST_P(Passes, TheReviveShieldClearsWhatItMeetsAndTheSameBlockKillsAfterIt) {
  const float speed = GetParam();
  Course k(speed);
  GameControll::SaveMe = true;
  const float face = FaceFor(k, 0, 0);
  GameObject* first = k.Train(0, face);
  k.Drive(face + 10, 3);
  EXPECT_FALSE(Controller::iDie);
  EXPECT_GE(k.z(), face + 10) << "on through where the train stood";
  EXPECT_FALSE(first->activeSelf()) << "the revive volume cleared it away";
  k.engine.RunGameSeconds(4);
  ASSERT_FALSE(GameControll::SaveMe) << "the shield's four seconds are over";
  const float next = FaceFor(k, 0, 3);
  k.Train(0, next);
  k.Drive(next + 10, 3);
  EXPECT_TRUE(Controller::iDie);
  EXPECT_LE(k.front(), next + kTolerance);
}

TEST_P(Passes, ARollThatEndsUnderABarStaysLowUntilItIsPastAndThenStandsUp) {
  const float speed = GetParam();
  // The roll's 0.75 s end while the bar is over some part of the capsule, swept in quarter
  // frames over the whole passage: from the front meeting the bar to the back leaving it.
  const float reach = runtest::kCapsuleReach;
  for (int quarter = 0;; ++quarter) {
    Course k(speed, quarter % 2 ? kTrackStart : 0.f);      // every other case far out
    const float into = static_cast<float>(quarter) / 240;  // after the front meets the bar
    if (into * k.forward() > kBarDepth + 2 * reach) break;
    SCOPED_TRACE("roll ends " + std::to_string(into) + " s into the bar's passage");
    const float lead = (0.75f - into) * k.forward();
    const float face = FaceFor(k, lead, quarter % kPhases);
    for (float lane : {-2.f, 0.f, 2.f}) k.Bar(lane, face);
    bool rolled = false, stoodUnder = false, lowBehind = false;
    double rollEnds = 1e9;
    k.Drive(face + 6, 4, [&] {
      if (!rolled && face - k.front() <= lead + k.SwipeLead()) {
        k.Swipe(Course::Way::Down);
        rolled = true;
      }
      if (k.c->iRoll && rollEnds > 1e8) rollEnds = engine::Time::time() + 0.75;
      const float back = k.z() - reach, front = k.z() + reach;
      if (front > face && back < face + kBarDepth && !k.c->iRoll) stoodUnder = true;
      // A frame after its time is up and the capsule has left the bar, it stands.
      if (engine::Time::time() > rollEnds + 1.5 / 60 &&
          back > face + kBarDepth + k.forward() / 60 && k.c->iRoll)
        lowBehind = true;
    });
    EXPECT_TRUE(rolled);
    ASSERT_FALSE(Controller::iDie) << "killed under the bar at z " << k.z();
    EXPECT_GE(k.z(), face + 6);
    EXPECT_FALSE(stoodUnder) << "stood up under the bar";
    EXPECT_FALSE(lowBehind) << "still rolling once past it";
  }
}

// A lane change towards a train in the next lane, started at every moment from well before its
// face to the last frame, in quarter frames: the runner either meets the face in the new lane
// and dies there, or clips the front corner and runs on beside the train, sent back by the side
// ray. Never stalled for more than a frame, nor a storm of lane changes (each one a host call).
TEST_P(Passes, ALaneChangeThatClipsATrainsCornerRunsOnBesideIt) {
  const float speed = GetParam();
  for (int quarter = 0; quarter < 0.6f * 240 * 2; ++quarter) {
    // Near the origin and where a run's track lies, every other case.
    Course k(speed, quarter % 2 ? kTrackStart : 0.f);
    const float lead = static_cast<float>(quarter / 2) / 240 * k.forward();
    const float face = FaceFor(k, lead, quarter / 2 % kPhases);
    k.Train(-2, face, 30);
    bool swerved = false;
    k.Calls("ShowADOnPlay");
    k.Drive(face + 35, 4, [&] {
      if (!swerved && face - k.front() <= lead + k.SwipeLead()) {
        k.Swipe(Course::Way::Left);
        swerved = true;
      }
    });
    SCOPED_TRACE("lane change " + std::to_string(quarter / 8.f) + " frames before the face at z " +
                 std::to_string(face));
    EXPECT_TRUE(swerved);
    if (Controller::iDie) {
      EXPECT_LE(k.front(), face + kTolerance) << "killed at the face";
      EXPECT_LT(k.player->transform()->position().x, -1.1f + 0.35f) << "in the train's lane";
    } else {
      EXPECT_GE(k.z(), face + 35);
    }
    // Steering into the train within a frame of its face, the capsule's way runs into the face
    // and that frame is spent on it; a glance costs nothing.
    EXPECT_LE(k.stalls, 1) << "frames run at less than half speed";
    EXPECT_LT(k.Calls("ShowADOnPlay"), 10) << "lane changes in a storm";
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, Passes, ::testing::ValuesIn(kSpeeds),
                         [](const auto& p) { return SpeedName(p.param); });

// ---- every block height at jump timings finer than a frame -------------------------------------

// Feet height y of a jump t seconds after it began, and the times at which it is at y going up
// and coming down.
float JumpTime(float y, bool down) {
  const float v = Controller::jumpHeight, g = 130;
  const float d = std::sqrt(std::max(0.f, v * v - 2 * g * y));
  return (v + (down ? d : -d)) / g;
}

struct Height {
  const char* name;
  float top, length;
  float bottom = 0;  // a bar's underside
};
constexpr Height kHeights[] = {{"LowBlock", 1.6f, 1.5f},
                               {"SideBlock", 4, 40},
                               {"Train", 4.5f, 40},
                               {"BlockAhead", 5, 4},
                               {"Bar", 4.6f, 0.8f, 1.3f}};

using SweepParam = std::tuple<Height, float>;
class Sweeps : public ::testing::TestWithParam<SweepParam> {};

// Jumps timed so that the runner reaches the face with its feet from 1.5 below the top to 0.5
// above it, going up and coming down, in quarter frames: it meets the face and dies, or gets
// onto the top and runs along it, or clears the block; it never hangs on an edge or stands
// still alive, and is never alive inside the block. Each jump comes straight, or out of a roll
// begun a quarter of a second before it (the roll's end then comes in the air or after the
// landing); a coin hangs in the block, in the way of the runner's rays.
TEST_P(Sweeps, AJumpAtAnyMomentEndsOnTheTopOverTheBlockOrDeadAtItsFace) {
  auto [block, speed] = GetParam();
  constexpr float kRollAhead = 14.f / 60;
  for (auto [down, rollFirst] : {std::pair{false, false}, std::pair{true, false},
                                 std::pair{false, true}, std::pair{true, true}}) {
    const float from = JumpTime(block.top - (down ? -0.5f : 1.5f), down) - 1.f / 60;
    const float to = JumpTime(block.top + (down ? -1.5f : 0.5f), down) + 1.f / 60;
    for (int quarter = 0; from + quarter / 240.f < to; ++quarter) {
      const float seconds = std::max(0.f, from + quarter / 240.f);
      Course k(speed, quarter % 2 ? kTrackStart : 0.f);  // every other case far out
      const float lead = seconds * k.forward();
      const float face = FaceFor(k, lead, quarter % kPhases) - 25;  // a short run-up
      k.Block({-kLaneWidth / 2, block.bottom, face},
              {kLaneWidth / 2, block.top, face + block.length});
      k.Coin({0, 1.2f, face + 0.4f});
      bool rolled = !rollFirst, jumped = false;
      const float end = face + block.length + 10;
      k.Drive(end, 4, [&] {
        if (!rolled && face - k.front() <= lead + kRollAhead * k.forward() + k.SwipeLead()) {
          k.Swipe(Course::Way::Down);
          rolled = true;
        }
        if (!jumped && face - k.front() <= lead + k.SwipeLead()) {
          k.Swipe(Course::Way::Up);
          jumped = true;
        }
      });
      SCOPED_TRACE(std::string(down ? "coming down, " : "going up, ") +
                   (rollFirst ? "out of a roll, " : "") + "jump " + std::to_string(seconds) +
                   " s before the face");
      EXPECT_TRUE(rolled);
      EXPECT_TRUE(jumped);
      if (Controller::iDie) {
        EXPECT_LE(k.front(), face + kTolerance) << "killed in front of the face";
      } else {
        EXPECT_GE(k.z(), end);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sweeps, ::testing::Combine(::testing::ValuesIn(kHeights), ::testing::ValuesIn(kSpeeds)),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).name) + "_" + SpeedName(std::get<1>(p.param));
    });

}  // namespace
