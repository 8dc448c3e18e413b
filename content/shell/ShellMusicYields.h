#pragma once
// Placed in a scene with music of its own (the run): while the scene lives, the shell's music,
// kept from the start screen, pauses, and it plays on when the scene goes.
#include "engine/core/GameObject.h"

namespace content {

class ShellMusicYields : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool paused_ = false;
};

// The object that carries it.
void PlaceShellMusicYields();

}  // namespace content
