// The one reset of the run's shared state: what a test starts from, and what each component's
// start resets when a run (or the shop) starts, as the rules of the runner, the run, the pickups
// and the shop say.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "progress/GameControll.h"
#include "progress/Shops.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "run/itemAbsorb.h"

namespace {

using Owner = RunStateOwner;

double Get(const RunStatic& s) {
  return std::visit([](auto* p) { return static_cast<double>(*p); }, s.value);
}

std::string Name(const RunStatic& s) { return std::string(s.holder) + "::" + std::string(s.name); }

// Read while the test program starts, before any test has run: the values the game's process
// starts with.
const std::vector<double> kAtProcessStart = [] {
  std::vector<double> out;
  for (const RunStatic& s : RunStatics()) out.push_back(Get(s));
  return out;
}();

// A value no reset gives: true for flags, 7 or 7.5 for numbers.
void Dirty() {
  for (const RunStatic& s : RunStatics())
    std::visit([](auto* p) { *p = static_cast<std::remove_pointer_t<decltype(p)>>(7.5); }, s.value);
}

class RunState : public ::testing::Test {
 protected:
  ~RunState() override { ResetRunState(); }
};

TEST_F(RunState, WithoutAnOwnerEveryStaticGoesBackToItsValueAtProcessStart) {
  Dirty();
  ResetRunState();
  for (size_t i = 0; i < RunStatics().size(); ++i) {
    EXPECT_EQ(Get(RunStatics()[i]), kAtProcessStart[i]) << Name(RunStatics()[i]);
    EXPECT_EQ(Get(RunStatics()[i]), RunStatics()[i].atProcessStart) << Name(RunStatics()[i]);
  }
}

TEST_F(RunState, EachStartResetsItsOwnStaticsToTheRunStartAndLeavesTheRest) {
  for (Owner owner : {Owner::Controller, Owner::GameControll, Owner::itemAbsorb, Owner::Shops}) {
    Dirty();
    std::vector<double> dirty;
    for (const RunStatic& s : RunStatics()) dirty.push_back(Get(s));
    ResetRunState(owner);
    for (size_t i = 0; i < RunStatics().size(); ++i) {
      const RunStatic& s = RunStatics()[i];
      EXPECT_EQ(Get(s), s.resetBy == owner ? s.atRunStart : dirty[i])
          << Name(s) << " at the start of " << static_cast<int>(owner);
    }
  }
}

// The rules the table carries, each where a wrong entry would change a run.
TEST_F(RunState, TheTableHoldsTheRunnersRules) {
  Dirty();
  ResetRunState(Owner::Controller);
  EXPECT_EQ(Controller::speed, 10.f) << "a run starts at 10";
  EXPECT_TRUE(Controller::iJump) << "a jump in the air when the last run ended lands in this one";
  ResetRunState(Owner::GameControll);
  EXPECT_EQ(GameControll::coin, 0);
  EXPECT_TRUE(GameControll::SaveMe) << "a restart under the revive shield keeps the shield";
  ResetRunState();
  EXPECT_EQ(Controller::jumpHeight, 43.f);
}

}  // namespace
