#pragma once
// Bounds what a power cut can take from a session: the settings store is made durable (Save())
// at most 30 s after a change, however long the player plays without reaching a point where the
// game saves by itself, and at once when the host covers the game (a phone may end a covered game
// without a word). An engine module: its check runs at the end of every frame on the main thread
// and costs a clock read while nothing is waiting to be saved.
#include "engine/core/Engine.h"

namespace engine {

class SettingsAutosave : public EngineModule {
 public:
  // Real seconds from one save to the next while changes wait.
  static constexpr double kInterval = 30;
  void EndOfFrame() override;

 private:
  double lastSave_ = 0;
  bool wasCovered_ = false;
};

}  // namespace engine
