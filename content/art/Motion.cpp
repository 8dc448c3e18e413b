#include "content/art/Motion.h"

#include <cmath>

#include "engine/core/Time.h"

namespace content::art {

// Recomputes the scale from `base` each frame, so no error adds up; with `flicker` within 0 to 1,
// beat stays within -1 to 1.
void Pulse::Update() {
  constexpr double kTurn = 2 * 3.14159265358979;
  const double t = (engine::Time::time() * rate + phase) * kTurn;
  const float beat =
      static_cast<float>((1 - flicker) * std::sin(t) + flicker * std::sin(t * 2.7 + 1.3));
  transform()->SetLocalScale(base * (engine::Vector3(1) + axes * (amount * beat)));
}

}  // namespace content::art
