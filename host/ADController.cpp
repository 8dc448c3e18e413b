/*
 * Both methods forward to HostMethods::Call under their own name, spelled out as a string literal.
 */
#include "host/ADController.h"

#include "engine/core/Log.h"
#include "host/HostMethods.h"

void ADController::ShowADOnPlay() {
  engine::Log::Info("ShowADOnPlay");
  HostMethods::Call("ShowADOnPlay");
}

void ADController::ShowADOnAnyWhere() {
  engine::Log::Info("ShowADOnAnyWhere");
  HostMethods::Call("ShowADOnAnyWhere");
}
