#include "engine/host/HostBridge.h"

#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
std::shared_ptr<HostActivity> g_activity;
}  // namespace

void HostBridge::SetActivity(std::shared_ptr<HostActivity> activity) {
  std::lock_guard lock(g_mutex);
  g_activity = std::move(activity);
}

std::shared_ptr<HostActivity> HostBridge::activity() {
  std::lock_guard lock(g_mutex);
  return g_activity;
}

void HostBridge::Call(std::string_view method, const std::vector<std::string>& args) {
  // Both handles are released when this returns, also when the call fails.
  std::shared_ptr<HostActivity> a = activity();
  if (!a) throw NoHostActivity();
  if (!a->HasMethod(method)) throw NoSuchHostMethod(method);
  a->Invoke(method, args);
}

}  // namespace engine
