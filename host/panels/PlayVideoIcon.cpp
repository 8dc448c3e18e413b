/*
 * Switches an icon through one static event: each component subscribes in OnEnable, gives its
 * token back in OnDisable, and hides its icon in Start until the event shows it.
 */
#include "host/panels/PlayVideoIcon.h"

void PlayVideoIcon::EditorDefaults() {
  gameObject()->SetName("Zelk_PlayVideoIconManager");
  if (transform()->childCount() > 0) _chi = transform()->GetChild(0)->gameObject();
}

void PlayVideoIcon::OnEnable() {
  token_ = ShowPlayerVideoIcon.Add([this](bool show) {
    if (_chi) _chi->SetActive(show);
  });
}

void PlayVideoIcon::OnDisable() { ShowPlayerVideoIcon.Remove(token_); }

void PlayVideoIcon::Start() {
  if (_chi) _chi->SetActive(false);
}

void PlayVideoIcon::ShowVideoIcon(bool type) {
  if (!ShowPlayerVideoIcon.empty()) ShowPlayerVideoIcon.Raise(type);
}
