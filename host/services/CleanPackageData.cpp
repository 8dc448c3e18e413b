/*
 * Routes a click to the host's clearing method and, when the call does not succeed, logs a hint.
 * The hint is built from the same name constant that EditorDefaults gives the object, so the
 * callback it describes is addressed to this button.
 */
#include "host/services/CleanPackageData.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "host/calls/HostMethods.h"

void CleanPackageData::EditorDefaults() {
  gameObject()->SetName(LogOutButton_Name);
  if (auto* caption = gameObject()->GetComponentInChildren<engine::Text>(true))
    caption->SetText("注销账号");
}

void CleanPackageData::OnPointerClick(engine::PointerEventData&) { CleanAndroidPackageData(); }

void CleanPackageData::CleanAndroidPackageData() {
  if (!HostMethods::TryCall("CleanPackageData")) engine::Log::Info(MissingHostHint());
}

std::string CleanPackageData::MissingHostHint() {
  return "CleanPackageData\n如果游戏内有需要因此清理的游戏数据，请回调(\"" + LogOutButton_Name +
         "\",\"CleanPackageCallBack\",\"\")";
}
