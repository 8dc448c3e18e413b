#include "host/ADController.h"

#include "engine/core/Log.h"
#include "host/HostActivity.h"

void ADController::ShowADOnPlay() {
  engine::Log::Info("ShowADOnPlay");
  HostActivity::Call("ShowADOnPlay");
}

void ADController::ShowADOnAnyWhere() {
  engine::Log::Info("ShowADOnAnyWhere");
  HostActivity::Call("ShowADOnAnyWhere");
}
