/*
 * Stops game time while its panel is enabled: OnEnable stores the current time scale before
 * zeroing it, and OnDisable writes it back.
 */
#include "host/panels/Zelk_PausePanelController.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"

void Zelk_PausePanelController::OnEnable() {
  PauseTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  if (auto* button = gameObject()->GetComponentInChildren<engine::Button>(true))
    button->SetInteractable(false);
  StartRoutine(UnlockLater(), "UnlockLater");
}

void Zelk_PausePanelController::OnDisable() { engine::Time::SetTimeScale(PauseTimeScale); }

engine::Routine Zelk_PausePanelController::UnlockLater() {
  // Real time, because a wait in stopped game time would not end.
  co_await engine::WaitForSecondsRealtime(2.0);
  if (auto* button = gameObject()->GetComponentInChildren<engine::Button>(true))
    button->SetInteractable(true);
}
