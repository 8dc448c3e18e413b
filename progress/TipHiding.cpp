/*
 * Counts scaled frames for an armed tip; at scale 1 the 41st frame hides and disarms it.
 */
#include "progress/TipHiding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void RunTipHiding(const engine::Ref<engine::Text>& Tips, float& times, bool& enNo) {
  if (!enNo) return;
  times += engine::Time::timeScale();
  if (times > 40) {
    if (Tips) Tips->gameObject()->SetActive(false);
    enNo = false;
    times = 0;
  }
}
