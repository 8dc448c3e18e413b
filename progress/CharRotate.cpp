/*
 * Turns the preview before it reads the touches, so a drag found in one frame shows from the next
 * one on, at a fixed step a frame however long the drag is.
 */
#include "progress/CharRotate.h"

#include <cmath>

#include "progress/Shops.h"

void CharRotate::Update() {
  engine::Transform* preview = Player.get();
  if (!preview) return;
  if (!Shops::store) {
    preview->SetEulerAngles({0, 180, 0});
    return;
  }
  if (hasSwiped) preview->Rotate({0, deltaX > 0 ? 3.f : -3.f, 0});
  for (const engine::Touch& touch : engine::Input::touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        initialTouch = touch;
        break;
      case engine::TouchPhase::Moved:
        if (!hasSwiped) {
          // A finger going from x 200 to 150 gives 50, a positive turn; a purely vertical move
          // gives 0 and starts nothing.
          deltaX = initialTouch.position.x - touch.position.x;
          distance = std::abs(deltaX);
          hasSwiped = distance != 0;
        }
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        initialTouch = {};
        distance = 0;
        hasSwiped = false;
        break;
      default:
        break;
    }
  }
}
