#pragma once
// Steady turns of objects about their own axes: a pickup's spin, a fan's. While a Spin component is
// enabled it owns its object's local rotation: the rotation the object had when the spin was
// enabled, turned by the Euler angles rate × game time (degrees a second of scaled time), so that
// the spins of one rate and one starting rotation all turn in step. The spin service (SpinSystem,
// an engine module) works out the rotation of each such group once a frame, after the routines, and
// gives it to every spin of the group: a spinning pickup costs the frame a store into its
// transform. A time scale of 0 holds them where they are. Main thread.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

// Turns its object about its own axes at a steady rate (degrees a second, as Euler angles).
class Spin : public Behaviour {
 public:
  Spin() { MakeService(); }
  explicit Spin(const Vector3& degreesPerSecond) : rate_(degreesPerSecond) { MakeService(); }
  // Takes the rate of the original; nothing of its place in the service.
  Spin(const Spin& other) : Behaviour(other), rate_(other.rate_) { MakeService(); }
  ~Spin() override;

  Vector3 degreesPerSecond() const { return rate_; }
  void SetDegreesPerSecond(const Vector3& degreesPerSecond);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class SpinSystem;
  // The service is made with the first spin, as its scene is built, rather than in play when the
  // first one is enabled (a pickup that comes, an effect that shows): play asks the heap for
  // nothing.
  static void MakeService();
  Vector3 rate_{0, 0, 0};
  int index_ = -1;  // in the service's list while enabled
};

// Keeps the enabled spins and turns them once a frame.
class SpinSystem : public EngineModule {
 public:
  SpinSystem();
  void AfterRoutines() override;
  size_t activeCount() const { return active_.size(); }
  // Rotations worked out in a frame: one for each rate and starting rotation in use.
  size_t groupCount() const;

 private:
  friend class Spin;
  // Joins the group of its rate and of `from`, its starting rotation.
  void Add(Spin& spin, const Quaternion& from);
  void Remove(Spin& spin);

  struct Group {
    Vector3 degreesPerSecond;
    Quaternion from;
    Quaternion now;  // this frame's rotation
    int users;
  };
  struct Turning {
    Transform* transform;
    Spin* spin;
    int group;  // in groups_
  };
  std::vector<Group> groups_;
  std::vector<Turning> active_;
  double turnedAt_ = -1;  // the game time of the last turn
};

}  // namespace engine
