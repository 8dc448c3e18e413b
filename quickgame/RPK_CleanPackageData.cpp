/*
 * Gives the button its name and caption, and turns a click into the manager's log-out, which also
 * requests an exit.
 */
#include "quickgame/RPK_CleanPackageData.h"

#include "engine/ui/Text.h"
#include "quickgame/Zelk_RPK_ADManager.h"

void RPK_CleanPackageData::EditorDefaults() {
  if (gameObject()->name() != LogOutButton_Name) gameObject()->SetName(LogOutButton_Name);
  if (auto* text = GetComponentInChildren<engine::Text>(true)) text->SetText("注销账号");
}

void RPK_CleanPackageData::OnPointerClick(engine::PointerEventData&) {
  Zelk_RPK_ADManager::RPK_LogOut();
}
