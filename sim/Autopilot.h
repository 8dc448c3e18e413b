#pragma once
// A stand-in player: it sees the blocks of the track ahead with ray casts, plans the chain of
// swipes that takes the runner through them (sim/Plan.h) when they come into view, and plays it
// through the same pointer path as a person, with swipes of the primary pointer. It plans again
// only when something changes: blocks come into view, or the runner does other than the plan
// foresaw (a swipe the game did not act on, a graze, a death and a revive, a raise of speed).
// It never touches the game's state, and reads of the runner only what a player sees: where it
// is, and whether it is down in a roll.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "sim/Plan.h"
#include "sim/Swipe.h"

namespace engine {
class Collider;
}

namespace sim {

class Autopilot : public engine::EngineModule {
 public:
  Autopilot();

  void SetEnabled(bool on) {
    enabled_ = on;
    steerUntil_ = -1;
    Forget();
  }
  // Plays until the game time given, then lets go of the runner, as a player who stops
  // steering would: a run it would otherwise keep alive for ever then ends by itself.
  void SteerUntil(double gameTime) {
    enabled_ = true;
    steerUntil_ = gameTime;
    Forget();
  }
  bool enabled() const { return enabled_; }
  int swipes() const { return swipes_; }
  // The way of the last swipe it made.
  Swipe::Way lastSwipe() const { return lastWay_; }
  // How often it planned, and how many imagined runs its plans took.
  long plans() const { return plans_; }
  long tries() const { return tries_; }

  void EndOfFrame() override;

 private:
  struct SeenBlock {
    const engine::Collider* collider;
    plan::Block at;  // along the world's z
  };
  struct Swiped {
    int64_t frame;  // that the game acts on it in
    Swipe::Way way;
  };

  void Forget();
  void Queue(Swipe::Way way);
  void SteerAloft(const engine::Vector3& p);
  // Looks along the lanes from `from` to `to` for blocks not seen yet.
  void See(float from, float to);
  void Observe(const engine::Vector3& p, bool low);
  void Replan();
  void Play();

  bool enabled_ = false;
  double steerUntil_ = -1;  // < 0: no end
  Swipe swipe_;
  int swipes_ = 0;
  Swipe::Way lastWay_ = Swipe::Way::Up;
  long plans_ = 0, tries_ = 0;

  int64_t frame_ = 0;  // frames it has watched
  bool watching_ = false;
  // What it has seen: the blocks, up to where along z, and whether new ones came since it last
  // planned.
  std::vector<SeenBlock> seen_;
  int64_t aloftSwipe_ = -1000;  // the frame of its last lane change up in a flight
  float seenTo_ = 0;
  bool fresh_ = false;
  // The runner as it believes it to be, along z from `origin_`, and how far it runs a frame,
  // from its progress since nothing last got in its way.
  plan::Body body_;
  double origin_ = 0;
  float lastZ_ = 0, lastY_ = 0;
  float forward_ = 0;
  std::array<double, 64> zs_{};  // where it was in the last frames
  int measured_ = 0;
  int still_ = 0;  // frames without progress
  // The plan: its moves along the frames from planFrame_, the runner's course under it, the
  // swipes made and not yet acted on.
  std::vector<plan::Move> plan_;
  std::vector<plan::Body> course_;
  int64_t planFrame_ = 0;
  int planFrames_ = 0;  // that it foresaw the runner through
  size_t nextMove_ = 0;
  bool replan_ = true;
  int64_t plannedAt_ = -100;
  std::vector<Swiped> swiped_;
  plan::World world_;
  plan::Planner planner_;
  std::vector<plan::Block> blocks_;
  std::vector<plan::Move> fixed_, hint_;
};

}  // namespace sim
