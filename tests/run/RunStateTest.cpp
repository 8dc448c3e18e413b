// The one reset of the run's shared state: what a test starts from, and what each component's
// start resets when a run (or the shop) starts, as the rules of the runner, the run, the pickups
// and the shop say.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "progress/GameControll.h"
#include "progress/Shops.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "run/itemAbsorb.h"

namespace {

using Owner = RunStateOwner;

struct Static {
  const char* name;
  std::function<double()> get;
  std::function<void(double)> set;
  std::optional<Owner> resetBy;  // whose start resets it; none: it carries into the next run
  double atRunStart;
};

template <class T>
Static Of(const char* name, T* p, std::optional<Owner> resetBy = {}, double atRunStart = 0) {
  return {name, [p] { return static_cast<double>(*p); }, [p](double v) { *p = static_cast<T>(v); },
          resetBy, atRunStart};
}

const std::vector<Static>& Statics() {
  static const std::vector<Static> all = {
      Of("Controller::speed", &Controller::speed, Owner::Controller, 10),
      Of("Controller::Distance", &Controller::Distance, Owner::Controller),
      Of("Controller::jumpHeight", &Controller::jumpHeight),
      Of("Controller::kd", &Controller::kd),
      Of("Controller::iFly", &Controller::iFly, Owner::Controller),
      Of("Controller::iDie", &Controller::iDie, Owner::Controller),
      Of("Controller::iJump", &Controller::iJump),
      Of("Controller::iMagnet", &Controller::iMagnet, Owner::Controller),
      Of("Controller::doubleJump", &Controller::doubleJump, Owner::Controller),
      Of("Controller::coinIsVisible", &Controller::coinIsVisible),
      Of("Controller::cF", &Controller::cF, Owner::Controller),
      Of("Controller::cJ", &Controller::cJ, Owner::Controller),
      Of("Controller::cM", &Controller::cM, Owner::Controller),
      // Set by the runner's start from the saved stocks, not reset.
      Of("Controller::magnetTime", &Controller::magnetTime),
      Of("Controller::flyTime", &Controller::flyTime),
      Of("Controller::doubleJumpTime", &Controller::doubleJumpTime),
      Of("Controller::doubleCoinTime", &Controller::doubleCoinTime),
      Of("GameControll::coin", &GameControll::coin, Owner::GameControll),
      Of("GameControll::pause", &GameControll::pause, Owner::GameControll),
      Of("GameControll::SaveMe", &GameControll::SaveMe),
      Of("GameControll::loadS", &GameControll::loadS),
      Of("itemAbsorb::doubleCoin", &itemAbsorb::doubleCoin, Owner::itemAbsorb),
      Of("itemAbsorb::cointimer", &itemAbsorb::cointimer, Owner::itemAbsorb),
      Of("itemAbsorb::getLamp", &itemAbsorb::getLamp),
      Of("Shops::store", &Shops::store, Owner::Shops),
  };
  return all;
}

// Read while the test program starts, before any test has run: the values the game's process
// starts with.
const std::vector<double> kAtProcessStart = [] {
  std::vector<double> out;
  for (const Static& s : Statics()) out.push_back(s.get());
  return out;
}();

// A value no reset gives: true for flags, 7 or 7.5 for numbers.
void Dirty() {
  for (const Static& s : Statics()) s.set(7.5);
}

class RunState : public ::testing::Test {
 protected:
  ~RunState() override { ResetRunState(); }
};

TEST_F(RunState, WithoutAnOwnerEveryStaticGoesBackToItsValueAtProcessStart) {
  Dirty();
  ResetRunState();
  for (size_t i = 0; i < Statics().size(); ++i)
    EXPECT_EQ(Statics()[i].get(), kAtProcessStart[i]) << Statics()[i].name;
  EXPECT_EQ(Controller::jumpHeight, 43.f);
}

TEST_F(RunState, EachStartResetsItsOwnStaticsToTheRunStartAndLeavesTheRest) {
  for (Owner owner : {Owner::Controller, Owner::GameControll, Owner::itemAbsorb, Owner::Shops}) {
    Dirty();
    std::vector<double> dirty;
    for (const Static& s : Statics()) dirty.push_back(s.get());
    ResetRunState(owner);
    for (size_t i = 0; i < Statics().size(); ++i) {
      const Static& s = Statics()[i];
      EXPECT_EQ(s.get(), s.resetBy == owner ? s.atRunStart : dirty[i])
          << s.name << " at the start of " << static_cast<int>(owner);
    }
  }
}

}  // namespace
