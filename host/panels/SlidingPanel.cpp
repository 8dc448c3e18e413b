/*
 * Animates a rectangle's size with one coroutine for both directions. Subclasses decide in
 * OpenPanel and ClosePanel what to stop and start, while Animate keeps the flag of its direction
 * set, which blocks a second start and the toggle.
 */
#include "host/panels/SlidingPanel.h"

#include "engine/core/Time.h"

SlidingPanel::SlidingPanel(const SlidingPanel& o)
    : Behaviour(o),
      initSize(o.initSize),
      popSize(o.popSize),
      PanelWidth(o.PanelWidth),
      PanelHeight(o.PanelHeight),
      _rect(o._rect),
      _popOutDirection(o._popOutDirection),
      _openPanel(o._openPanel),
      OpenCurve(o.OpenCurve),
      AnimaTime(o.AnimaTime) {}

void SlidingPanel::SetSize(float value) {
  if (!_rect) return;
  _rect->SetSizeDelta(_popOutDirection == popDir::Horizontal ? engine::Vector2{value, PanelHeight}
                                                             : engine::Vector2{PanelWidth, value});
}

void SlidingPanel::ChangePanelState() {
  if (PanelInAnimal()) return;
  if (_openPanel)
    ClosePanel();
  else
    OpenPanel();
}

void SlidingPanel::OnDisable() {
  // A stopped Animate does not reach the line that clears its flag; left set, the flag would make
  // ChangePanelState ignore later requests.
  PanelInOpenAnimal = false;
  PanelInCloseAnimal = false;
}

engine::Routine SlidingPanel::Animate(bool opening) {
  bool& running = opening ? PanelInOpenAnimal : PanelInCloseAnimal;
  running = true;
  float timer = 0;
  while (timer < AnimaTime) {
    co_await engine::WaitForEndOfFrame();
    timer += engine::Time::deltaTime();
    float t = timer / AnimaTime;
    // Closing reads the same curve backwards. With initSize 5 and popSize 87.5, a curve value of
    // 0.5 gives 48.75.
    SetSize(initSize + popSize * OpenCurve.Evaluate(opening ? t : 1 - t));
  }
  // The last frame can push t past 1, so the exact end size is set here, 92.5 or 5 with the
  // default sizes.
  SetSize(opening ? initSize + popSize : initSize);
  _openPanel = opening;
  if (opening)
    Opened();
  else
    Closed();
  running = false;
}

void SlidingPanel::RunOpening() {
  if (PanelInOpenAnimal) return;
  opening_ = StartRoutine(Animate(true), "OpenAnimation");
}

void SlidingPanel::RunClosing() {
  if (PanelInCloseAnimal) return;
  closing_ = StartRoutine(Animate(false), "CloseAnimation");
}

void SlidingPanel::StopOpening() {
  StopRoutine(opening_);
  PanelInOpenAnimal = false;
}

void SlidingPanel::StopClosing() {
  StopRoutine(closing_);
  PanelInCloseAnimal = false;
}
