/*
 * Passes a run-time method name to the host and logs a failed call.
 */
#include "host/binding/OV_ClickAD.h"

#include "engine/core/Log.h"
#include "host/calls/HostMethods.h"

void OV_ClickAD::ShowAD(const std::string& ADName) {
  if (!HostMethods::TryCallNamed(ADName)) engine::Log::Info("接口：" + ADName + "没有实现。");
}
