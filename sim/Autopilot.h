#pragma once
// A stand-in player: it reads the track ahead of the runner with ray casts and plays through
// the same pointer path as a person, with swipes of the primary pointer. It never touches the
// game's state.
#include <string>

#include "engine/core/Engine.h"
#include "sim/Swipe.h"

namespace sim {

class Autopilot : public engine::EngineModule {
 public:
  enum class Threat { None, Train, Low, Bar };
  struct Lane {
    Threat threat = Threat::None;
    float distance = 1e9f;  // to the nearest obstacle ahead
    float train = 1e9f;     // to the nearest train's face, beyond whatever comes first
  };

  void SetEnabled(bool on) {
    enabled_ = on;
    steerUntil_ = -1;
  }
  // Plays until the game time given, then lets go of the runner, as a player who stops
  // steering would: a run it would otherwise keep alive for ever then ends by itself.
  void SteerUntil(double gameTime) {
    enabled_ = true;
    steerUntil_ = gameTime;
  }
  bool enabled() const { return enabled_; }
  int swipes() const { return swipes_; }
  // The way of the last swipe it made.
  Swipe::Way lastSwipe() const { return lastWay_; }

  // What lies ahead in a lane (x) from z, looking `range` units ahead, from the height of what
  // the runner stands on there (base).
  static Lane Look(float x, float fromZ, float range, float base = 0);
  // How far ahead the surface the runner stands on (at x, z, of height base) gives way to a
  // gap that the surface beyond closes again within `range`: a jump across. Large when none.
  static float GapAhead(float x, float z, float base, float range);

  void EndOfFrame() override;

 private:
  void Decide();
  void Queue(Swipe::Way way);

  bool enabled_ = false;
  double steerUntil_ = -1;  // < 0: no end
  Swipe swipe_;
  int cooldown_ = 0;  // frames until the next look
  int laneHold_ = 0;  // frames until the next lane change
  int swipes_ = 0;
  Swipe::Way lastWay_ = Swipe::Way::Up;
  float lastZ_ = 0;
  double lastTime_ = 0;
  float lastY_ = 0, rise_ = 0;  // the runner's height last frame, and its rise a second
  double lastRiseTime_ = 0;
  double rollEnd_ = -1;                // when the roll it began last is over
  double laneEnds_[3] = {-1, -1, -1};  // when its latest lane changes are over
  float heldZ_ = 0;                    // where the runner was when it last got on
  double heldSince_ = 0;
  // For a jump, a roll and a slam: how many looks in a row it would have been good.
  int window_[3] = {0, 0, 0};
};

}  // namespace sim
