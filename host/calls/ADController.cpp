/*
 * Logs each name before the host call, so the line is written even when the call throws.
 */
#include "host/calls/ADController.h"

#include "engine/core/Log.h"
#include "host/calls/HostMethods.h"

void ADController::ShowADOnPlay() {
  engine::Log::Info("ShowADOnPlay");
  HostMethods::Call("ShowADOnPlay");
}

void ADController::ShowADOnAnyWhere() {
  engine::Log::Info("ShowADOnAnyWhere");
  HostMethods::Call("ShowADOnAnyWhere");
}
