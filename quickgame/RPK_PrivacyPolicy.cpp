/*
 * Names and captions the button; a click shows the manager's privacy panel, or does nothing when
 * the manager or panel is absent.
 */
#include "quickgame/RPK_PrivacyPolicy.h"

#include "engine/ui/Text.h"
#include "quickgame/Zelk_RPK_ADManager.h"

void RPK_PrivacyPolicy::EditorDefaults() {
  gameObject()->SetName(LogOutButton_Name);
  if (auto* text = GetComponentInChildren<engine::Text>(true)) text->SetText(Caption);
}

void RPK_PrivacyPolicy::OnPointerClick(engine::PointerEventData&) {
  Zelk_RPK_ADManager* m = Zelk_RPK_ADManager::instance.get();
  if (m && m->PrivacyPanel) m->PrivacyPanel->SetActive(true);
}
