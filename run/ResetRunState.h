#pragma once
// Every static of the game's shared run state in one table: the runner's (Controller), the
// run's (GameControll), the pickups' (itemAbsorb) and the shop's open flag (Shops). Each has the
// value it holds when the process starts and, if a component's start resets it, the value a run
// starts from. The reset, the tools that show the player's state ("print player", the state
// hash) and the tests all read this table. Main thread only, like the members themselves.
#include <optional>
#include <span>
#include <string_view>
#include <variant>

// The component whose start resets some of the statics. The statics no start resets carry over
// from one run into the next, until the process ends.
enum class RunStateOwner { Controller, GameControll, itemAbsorb, Shops };

struct RunStatic {
  std::string_view holder;  // the class whose static member it is
  std::string_view name;    // the member's name, as the tools show it
  std::variant<float*, int*, bool*> value;
  double atProcessStart;
  std::optional<RunStateOwner> resetBy;  // none: carries into the next run
  double atRunStart;
};

// In the order the tools show them.
std::span<const RunStatic> RunStatics();

// With an owner: the statics that component's start resets, set to the values a run starts from
// (the component calls this from its start). Without: every static back to the value it holds
// when the process starts (what each test starts from).
void ResetRunState(std::optional<RunStateOwner> startOf = std::nullopt);
