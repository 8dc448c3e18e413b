/*
 * Shows a tip again and again by having ShowTip book its own next run. Each showing locks the
 * confirm button and starts Countdown, which unlocks it; confirming raises the canvas's static
 * pause event and hides the tip.
 */
#include "host/panels/TipTimer.h"

#include "host/panels/Zelk_CanvasController.h"

void TipTimer::Start() {
  if (transform()->childCount() > 0) TipPanel = transform()->GetChild(0)->gameObject();
  if (Confirm_btn) {
    Confirm_Text = Confirm_btn->GetComponentInChildren<engine::Text>(true);
    Confirm_btn->onClick.AddListener([this] { Confirm(); });
  }
  if (TipPanel) TipPanel->SetActive(false);
  Invoke("ShowTip", 60);
}

void TipTimer::ShowTip() {
  if (TipPanel) TipPanel->SetActive(true);
  if (Confirm_btn) Confirm_btn->SetInteractable(false);
  StartRoutine(Countdown(), "Countdown");
  // Booked whether or not the tip was confirmed, so showings fall 60, 108 and 156 seconds after
  // Start.
  Invoke("ShowTip", 48);
}

engine::Routine TipTimer::Countdown() {
  for (const char* n : {"3", "2", "1"}) {
    if (Confirm_Text) Confirm_Text->SetText(n);
    co_await engine::WaitForSeconds(1);
  }
  if (Confirm_Text) Confirm_Text->SetText("确认");
  if (Confirm_btn) Confirm_btn->SetInteractable(true);
}

void TipTimer::Confirm() {
  if (!Zelk_CanvasController::ShowPausePanel.empty())
    Zelk_CanvasController::ShowPausePanel.Raise("继续游戏");
  if (TipPanel) TipPanel->SetActive(false);
}
