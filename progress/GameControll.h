#pragma once
// One run from start to game over. Its static members are the run state every gameplay
// component reads.
#include "engine/core/GameObject.h"

class GameControll : public engine::Behaviour {
 public:
  static inline int coin = 0;          // coins of the current run
  static inline bool pause = false;    // the run is paused; gameplay skips its work
  static inline bool SaveMe = false;   // the revive shield runs
  static inline bool loadS = false;    // the revive offer of this death has run out
};
