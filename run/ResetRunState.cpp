#include "run/ResetRunState.h"

#include "progress/GameControll.h"
#include "progress/Shops.h"
#include "run/Controller.h"
#include "run/itemAbsorb.h"

namespace {

template <class T>
struct RunStatic {
  T* value;
  T atProcessStart;
  std::optional<RunStateOwner> resetBy;  // none: carries into the next run
  T atRunStart{};
};

constexpr auto kRunner = RunStateOwner::Controller;
constexpr auto kRun = RunStateOwner::GameControll;
constexpr auto kPickups = RunStateOwner::itemAbsorb;
constexpr auto kShop = RunStateOwner::Shops;

// clang-format off
const RunStatic<float> kFloats[] = {
    {&Controller::speed,          0,  kRunner, 10},  // a run starts at 10 and speeds up
    {&Controller::Distance,       0,  kRunner, 0},
    {&Controller::jumpHeight,     43},
    {&Controller::cF,             0,  kRunner, 0},
    {&Controller::cJ,             0,  kRunner, 0},
    {&Controller::cM,             0,  kRunner, 0},
    // The runner's start sets these from the saved stocks.
    {&Controller::magnetTime,     0},
    {&Controller::flyTime,        0},
    {&Controller::doubleJumpTime, 0},
    {&Controller::doubleCoinTime, 0},
    {&itemAbsorb::cointimer,      0,  kPickups, 0},
};
const RunStatic<int> kInts[] = {
    {&Controller::kd,             0},  // drawn by the last death
    {&GameControll::coin,         0,  kRun, 0},
};
const RunStatic<bool> kBools[] = {
    {&Controller::iFly,           false, kRunner, false},
    {&Controller::iDie,           false, kRunner, false},
    {&Controller::iJump,          false},  // a jump in the air when the last run ended lands in this one
    {&Controller::iMagnet,        false, kRunner, false},
    {&Controller::doubleJump,     false, kRunner, false},
    {&Controller::coinIsVisible,  false},
    {&GameControll::pause,        false, kRun, false},
    {&GameControll::SaveMe,       false},  // a restart under the revive shield keeps the shield
    {&GameControll::loadS,        false},
    {&itemAbsorb::doubleCoin,     false, kPickups, false},
    {&itemAbsorb::getLamp,        false},  // the run's start reads the lamps, which clears it
    {&Shops::store,               false, kShop, false},
};
// clang-format on

template <class T, size_t N>
void Reset(const RunStatic<T> (&table)[N], const std::optional<RunStateOwner>& startOf) {
  for (const RunStatic<T>& s : table) {
    if (!startOf)
      *s.value = s.atProcessStart;
    else if (s.resetBy == startOf)
      *s.value = s.atRunStart;
  }
}

}  // namespace

void ResetRunState(std::optional<RunStateOwner> startOf) {
  Reset(kFloats, startOf);
  Reset(kInts, startOf);
  Reset(kBools, startOf);
}
