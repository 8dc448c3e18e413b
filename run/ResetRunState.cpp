#include "run/ResetRunState.h"

#include "progress/GameControll.h"
#include "progress/Shops.h"
#include "run/Controller.h"
#include "run/itemAbsorb.h"

namespace {

constexpr auto kRunner = RunStateOwner::Controller;
constexpr auto kRun = RunStateOwner::GameControll;
constexpr auto kPickups = RunStateOwner::itemAbsorb;
constexpr auto kShop = RunStateOwner::Shops;
constexpr std::optional<RunStateOwner> kCarried;

// Flags hold 0 for false.
// clang-format off
constexpr RunStatic kRunStatics[] = {
    // A run starts at 10 and speeds up.
    {"Controller",   "speed",          &Controller::speed,          0,  kRunner,  10},
    {"Controller",   "Distance",       &Controller::Distance,       0,  kRunner,  0},
    {"Controller",   "jumpHeight",     &Controller::jumpHeight,     43, kCarried, 0},
    // Drawn by the last death.
    {"Controller",   "kd",             &Controller::kd,             0,  kCarried, 0},
    {"Controller",   "iFly",           &Controller::iFly,           0,  kRunner,  0},
    {"Controller",   "iDie",           &Controller::iDie,           0,  kRunner,  0},
    // A jump in the air when the last run ended lands in this one.
    {"Controller",   "iJump",          &Controller::iJump,          0,  kCarried, 0},
    {"Controller",   "iMagnet",        &Controller::iMagnet,        0,  kRunner,  0},
    {"Controller",   "doubleJump",     &Controller::doubleJump,     0,  kRunner,  0},
    {"Controller",   "coinIsVisible",  &Controller::coinIsVisible,  0,  kCarried, 0},
    {"Controller",   "cF",             &Controller::cF,             0,  kRunner,  0},
    {"Controller",   "cJ",             &Controller::cJ,             0,  kRunner,  0},
    {"Controller",   "cM",             &Controller::cM,             0,  kRunner,  0},
    // The runner's start sets these from the saved stocks.
    {"Controller",   "magnetTime",     &Controller::magnetTime,     0,  kCarried, 0},
    {"Controller",   "flyTime",        &Controller::flyTime,        0,  kCarried, 0},
    {"Controller",   "doubleJumpTime", &Controller::doubleJumpTime, 0,  kCarried, 0},
    {"Controller",   "doubleCoinTime", &Controller::doubleCoinTime, 0,  kCarried, 0},
    {"GameControll", "coin",           &GameControll::coin,         0,  kRun,     0},
    {"GameControll", "pause",          &GameControll::pause,        0,  kRun,     0},
    // A restart under the revive shield keeps the shield.
    {"GameControll", "SaveMe",         &GameControll::SaveMe,       0,  kCarried, 0},
    {"GameControll", "loadS",          &GameControll::loadS,        0,  kCarried, 0},
    {"itemAbsorb",   "doubleCoin",     &itemAbsorb::doubleCoin,     0,  kPickups, 0},
    {"itemAbsorb",   "cointimer",      &itemAbsorb::cointimer,      0,  kPickups, 0},
    // The run's start reads the lamps, which clears it.
    {"itemAbsorb",   "getLamp",        &itemAbsorb::getLamp,        0,  kCarried, 0},
    {"Shops",        "store",          &Shops::store,               0,  kShop,    0},
};
// clang-format on

void Set(const RunStatic& s, double v) {
  std::visit([v](auto* p) { *p = static_cast<std::remove_pointer_t<decltype(p)>>(v); }, s.value);
}

}  // namespace

std::span<const RunStatic> RunStatics() { return kRunStatics; }

void ResetRunState(std::optional<RunStateOwner> startOf) {
  for (const RunStatic& s : kRunStatics) {
    if (!startOf)
      Set(s, s.atProcessStart);
    else if (s.resetBy == startOf)
      Set(s, s.atRunStart);
  }
}
