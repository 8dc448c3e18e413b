/*
 * A coin staying in the trigger becomes the current one and starts a pull, which then moves it
 * frame by frame until it is near the absorb point or gone.
 */
#include "run/Magnet.h"

#include "engine/core/Time.h"
#include "progress/GameControll.h"
#include "run/Controller.h"

void Magnet::OnTriggerStay(engine::Collider& other) {
  if (!other.CompareTag("Coin") || !Controller::iMagnet || GameControll::pause) return;
  b = &other;
  isLoop = true;
  StartRoutine(Pull(), "Pull");
}

engine::Routine Magnet::Pull() {
  // Every pull moves whichever coin touched last, and all of them stop when it arrives.
  while (isLoop) {
    engine::Collider* coin = b.get();
    if (coin && magnetAbsorbPos) {
      engine::Transform* t = coin->transform();
      const float step = engine::Time::smoothDeltaTime();
      engine::Vector3 target = magnetAbsorbPos->transform()->position();
      // At speed 10 and 60 frames a second each step covers about a sixth of the remaining
      // distance, so a faster run pulls harder. The scale shrinks towards 0.25 at a sixth of that
      // rate.
      t->SetPosition(engine::math::Lerp(t->position(), target, Controller::speed * step));
      t->SetLocalScale(engine::math::Lerp(t->localScale(), engine::Vector3(0.25f),
                                          Controller::speed / 6 * step));
      if (engine::math::Distance(t->position(), target) < 4) isLoop = false;
    } else {
      isLoop = false;
    }
    if (!isLoop) break;
    co_await engine::NextFrame();
  }
}
