#pragma once
// Every static of the game's shared run state in one list: the runner's (Controller), the run's
// (GameControll), the pickups' (itemAbsorb) and the shop's open flag (Shops). Each has the value
// it holds when the process starts and, if a component's start resets it, the value a run
// starts from. Main thread only, like the members themselves.
#include <optional>

// The component whose start resets some of the statics. The statics no start resets carry over
// from one run into the next, until the process ends.
enum class RunStateOwner { Controller, GameControll, itemAbsorb, Shops };

// With an owner: the statics that component's start resets, set to the values a run starts from
// (the component calls this from its start). Without: every static back to the value it holds
// when the process starts (what each test starts from).
void ResetRunState(std::optional<RunStateOwner> startOf = std::nullopt);
