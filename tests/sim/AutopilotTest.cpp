// The stand-in player on short courses of solid blocks, at the speeds a run reaches: it must
// play them as a good player does, and let go of the runner when told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Time.h"
#include "run/Controller.h"
#include "sim/Autopilot.h"
#include "tests/run/Course.h"

namespace {

using runtest::Course;

constexpr float kSpeeds[] = {10, 16, 22, 30, 38};

struct Seen {
  bool rolledUnderBar = false, slammed = false, onTop = false;
};

// Plays the course with the stand-in until the runner is past `end`; notes what it did.
Seen Play(Course& k, float end, float barFace = -1) {
  k.engine.module<sim::Autopilot>().SetEnabled(true);
  Seen seen;
  k.Drive(end, 10, [&] {
    if (barFace > 0 && k.z() > barFace - 1 && k.z() < barFace + 1 && k.c->iRoll)
      seen.rolledUnderBar = true;
    if (k.c->gPower == 5) seen.slammed = true;
    if (k.feet() > 4.4f && k.cc->isGrounded()) seen.onTop = true;
  });
  return seen;
}

class StandIn : public ::testing::TestWithParam<float> {};

TEST_P(StandIn, JumpsALowBlockAndGetsPastTheBarThatFollows) {
  // The bar comes this many seconds after the low block: in the first it is met before the
  // jump has come down, and a slam brings the runner to the ground to roll, or, fast enough,
  // the jump carries it over.
  for (float gap : {0.5f, 0.75f, 1.0f}) {
    SCOPED_TRACE("gap " + std::to_string(gap) + " s");
    Course k(GetParam());
    const float low = k.z() + 40, bar = low + gap * k.forward();
    for (float side : {-2.f, 2.f})
      k.Block({side - 0.9f, 0, k.z() + 5}, {side + 0.9f, 4.5f, bar + 20});  // no way round
    k.Low(0, low);
    k.Bar(0, bar);
    Play(k, bar + 10, bar);
    ASSERT_FALSE(Controller::iDie) << "died at z " << k.z();
    EXPECT_GE(k.z(), bar + 10) << "past the bar, rolled under it or carried over it";
  }
}

// A wall too high to jump onto in the centre: the way round is the left lane.
void Wall(Course& k, float face) { k.Block({-0.9f, 0, face}, {0.9f, 12, face + 60}); }

TEST_P(StandIn, SwervesAroundAWallAndRollsUnderABarInTheNewLane) {
  Course k(GetParam());
  const float face = k.z() + 30 + k.forward() * 2;
  Wall(k, face);
  k.Train(2, k.z() + 5, face + 80);
  const float bar = face + 10;
  k.Bar(-2, bar);
  Seen seen = Play(k, bar + 10, bar);
  ASSERT_FALSE(Controller::iDie) << "died at z " << k.z() << " x "
                                 << k.player->transform()->position().x;
  EXPECT_EQ(k.c->curPosition, -2.f);
  EXPECT_TRUE(seen.rolledUnderBar);
}

TEST_P(StandIn, MeetsALowBlockOrABarHalfwayThroughALaneChange) {
  // A wall ahead in the centre and a train on the right: the way is the left lane, where a low
  // block or a bar stands about where the runner is half way over, whenever it moves.
  for (bool bar : {false, true}) {
    for (float before : {2.4f, 2.2f, 2.0f, 1.8f, 1.6f}) {
      SCOPED_TRACE(std::string(bar ? "bar" : "low block") + " " + std::to_string(before) +
                   " s before the train");
      Course k(GetParam());
      const float face = k.z() + 30 + k.forward() * 3;
      Wall(k, face);
      k.Train(2, k.z() + 5, face + 80);
      const float at = face - before * k.forward();
      if (bar)
        k.Bar(-2, at);
      else
        k.Low(-2, at);
      Play(k, face + 20);
      ASSERT_FALSE(Controller::iDie)
          << "died at z " << k.z() << " x " << k.player->transform()->position().x;
      EXPECT_EQ(k.c->curPosition, -2.f);
    }
  }
}

TEST_P(StandIn, JumpsOntoATrainWhenEveryLaneIsBlocked) {
  Course k(GetParam());
  const float face = k.z() + 40 + k.forward() * 2;
  for (float lane : {-2.f, 0.f, 2.f}) k.Train(lane, face, 60);
  Seen seen = Play(k, face + 50);
  ASSERT_FALSE(Controller::iDie) << "died at z " << k.z();
  EXPECT_TRUE(seen.onTop);
}

TEST_P(StandIn, RunsAlongTrainsTopsOverWhatStandsOnThemAndAcrossAGap) {
  // Every lane closed by trains; on the centre's top a low block, then a bar, and the train
  // ends short of the next one.
  Course k(GetParam());
  const float face = k.z() + 30 + k.forward() * 2;
  const float length = std::max(30.f, k.forward() * 1.2f);
  for (float lane : {-2.f, 2.f}) k.Train(lane, face, length * 2 + 4);
  k.Train(0, face, length);
  k.Train(0, face + length + 4, length);
  constexpr float kTop = 4.5f;
  const float low = face + length * 0.3f, bar = face + length * 0.6f;
  k.Block({-0.9f, kTop, low}, {0.9f, kTop + 1.6f, low + 1.5f});
  k.Block({-0.9f, kTop + 1.3f, bar}, {0.9f, kTop + 4.6f, bar + 0.8f});
  Seen seen = Play(k, face + length * 2 + 10);
  ASSERT_FALSE(Controller::iDie) << "died at z " << k.z() << " x "
                                 << k.player->transform()->position().x << " y " << k.feet();
  EXPECT_TRUE(seen.onTop);
}

INSTANTIATE_TEST_SUITE_P(Speeds, StandIn, ::testing::ValuesIn(kSpeeds),
                         [](const auto& p) { return "speed" + std::to_string(int(p.param)); });

// A flight ends with a drop onto the track wherever the runner is: up at the ceiling the
// stand-in takes the lane whose next block is furthest ahead.
TEST_P(StandIn, ComesDownFromAFlightInTheLaneWithTheMostRoomAhead) {
  struct Case {
    float left, centre, right;  // how far ahead each lane's train begins, 0: none
    float lane;                 // where the runner comes down
  };
  const Case cases[] = {{0, 60, 0, -2}, {60, 60, 0, 2}, {1500, 60, 60, -2}, {60, 0, 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("trains at " + std::to_string(c.left) + ", " + std::to_string(c.centre) + ", " +
                 std::to_string(c.right));
    Course k(GetParam());
    for (auto [lane, ahead] : {std::pair{-2.f, c.left}, {0.f, c.centre}, {2.f, c.right}})
      if (ahead > 0) k.Train(lane, k.z() + ahead, 4000);
    k.engine.module<sim::Autopilot>().SetEnabled(true);
    Controller::flyTime = 1;
    Controller::iFly = true;
    bool up = false;
    float landing = 99;
    for (int frame = 0; frame < 60 * 8 && landing == 99; ++frame) {
      k.engine.Step();
      if (k.feet() > 20) up = true;
      if (up && k.feet() < 12) landing = k.c->curPosition;
    }
    Controller::iFly = false;
    ASSERT_TRUE(up) << "it flew";
    EXPECT_EQ(landing, c.lane);
  }
}

TEST(StandInLetsGo, AfterItsTimeItStopsSteeringAndTheRunEndsAtTheNextBlock) {
  Course k(16);
  auto& pilot = k.engine.module<sim::Autopilot>();
  const float face = k.z() + 4 * k.forward();  // beyond what it looks at for the first second
  k.Train(0, face, 40);
  pilot.SteerUntil(engine::Time::time() + 0.5);
  EXPECT_TRUE(pilot.enabled());
  const int swipes = pilot.swipes();
  k.Drive(face + 40, 6);
  EXPECT_TRUE(Controller::iDie) << "no swerve once it has let go";
  EXPECT_EQ(pilot.swipes(), swipes);
  EXPECT_LE(k.front(), face + runtest::kTolerance);
}

}  // namespace
