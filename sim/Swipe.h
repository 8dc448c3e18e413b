#pragma once
// A swipe of the primary pointer as a person makes it, over three frames: press at the
// screen's centre, one move by the swipe's length, release. The game reads these exactly as
// it reads a finger.
#include "engine/core/Engine.h"

namespace sim {

class Swipe {
 public:
  enum class Way { Left, Right, Up, Down };

  bool busy() const { return frame_ >= 0; }
  // A quarter of the screen in the way asked: well past the game's swipe threshold.
  void Start(Way way, const engine::Engine& e);
  // Queues the swipe's next pointer event; nothing once it is done.
  void Step(engine::Engine& e);

 private:
  int frame_ = -1;  // which frame comes next (0 press, 1 move, 2 release)
  engine::Vector2 by_{0, 0};
};

// Arrow keys (and W A S D) swipe in the window, so the game can be played from a keyboard.
class KeyboardSwipes : public engine::EngineModule {
 public:
  void EndOfFrame() override;

 private:
  Swipe swipe_;
  // Keys pressed while a swipe was still under way, played after it (at most a few).
  Swipe::Way pending_[4]{};
  int pendingCount_ = 0;
};

}  // namespace sim
