/*
 * Adds a caption to the shared sliding animation. Start reads the shut size from the rectangle
 * itself, opening and closing each cancel the opposite animation first, and after Start the
 * caption changes when an animation finishes, through the Opened and Closed hooks.
 */
#include "host/panels/PopOutController.h"

void PopOutController::Start() {
  _rect = dynamic_cast<engine::RectTransform*>(transform());
  // The shut size is the rectangle's own size along the direction it grows in.
  if (_rect)
    initSize = _popOutDirection == popDir::Horizontal ? _rect->sizeDelta().x : _rect->sizeDelta().y;
  SetSize(initSize);
  Caption(_closeStr);
}

void PopOutController::OpenPanel() {
  if (PanelInCloseAnimal) StopClosing();
  RunOpening();
}

void PopOutController::OpenPanel(const std::string&) { OpenPanel(); }

void PopOutController::ClosePanel() {
  if (PanelInOpenAnimal) StopOpening();
  RunClosing();
}

void PopOutController::Opened() { Caption(_openStr); }
void PopOutController::Closed() { Caption(_closeStr); }

void PopOutController::Caption(const std::string& text) {
  if (Btn_text) Btn_text->SetText(text);
}
