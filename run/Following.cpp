/*
 * Jumps to the target once its position is no longer the origin, then follows it step by step.
 */
#include "run/Following.h"

#include "engine/core/Time.h"

void Following::Update() {
  if (_inPause || !_followTarget) return;
  engine::Vector3 target = _followTarget->position();
  if (!isStart) {
    if (target == engine::Vector3(0, 0, 0)) return;
    isStart = true;
    transform()->SetPosition(target);
  }
  engine::Vector3 d = target - transform()->position();
  float len = engine::math::Magnitude(d);
  // With the defaults it halts below 1 and moves again beyond 2; in between it keeps its last
  // state.
  if (len < _followDiatance) _stop = true;
  if (len > _followDiatance * _otherValue)
    _stop = false;
  else if (_stop)
    return;
  transform()->Translate(engine::math::Normalized(d) * _followSpeed * engine::Time::deltaTime(),
                         engine::Space::Self);
}
