#pragma once
// Small motions of effects and props, worked out from the game clock each frame without
// allocating: they stand still while the game's time does.
#include <string_view>

#include "engine/core/GameObject.h"

namespace content::art {

// Breathes its object's scale about `base`: by `amount` of it, `rate` times a second, with a
// second, faster beat mixed in by `flicker` (0 a calm pulse, 1 a flame's flicker).
class Pulse : public engine::Behaviour {
 public:
  Pulse() = default;
  Pulse(const Pulse&) = default;
  std::string_view className() const override { return "Pulse"; }

  engine::Vector3 base{1, 1, 1};
  // How much each axis takes part (a flame stretches along y, hardly across).
  engine::Vector3 axes{1, 1, 1};
  float amount = 0.1f;
  float rate = 1;
  float flicker = 0;
  float phase = 0;  // in turns, so that copies do not beat together

  void Update() override;
};

}  // namespace content::art
