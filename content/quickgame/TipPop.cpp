/*
 * Scales the tip from 0.8 to full size in real time, then deactivates it.
 */
#include "content/quickgame/TipPop.h"

#include "engine/core/Time.h"

namespace content {

void TipPop::OnEnable() {
  shownAt_ = engine::Time::realtimeSinceStartup();
  if (text) shownText_ = text->text();
  transform()->SetLocalScale({0.8f, 0.8f, 1});
}

void TipPop::Update() {
  // Running OnEnable again restarts both the growth and the waiting time.
  if (text && text->text() != shownText_) OnEnable();
  const double age = engine::Time::realtimeSinceStartup() - shownAt_;
  // A growth time of zero gives full size at once and avoids dividing by zero.
  const float grown = growSeconds > 0 ? engine::math::Clamp01(float(age / growSeconds)) : 1.f;
  const float s = 0.8f + 0.2f * grown;
  transform()->SetLocalScale({s, s, 1});
  if (age >= growSeconds + showSeconds) gameObject()->SetActive(false);
}

}  // namespace content
