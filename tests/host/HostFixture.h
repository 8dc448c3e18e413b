#pragma once
// An engine with the desktop host as the current activity and an in-memory settings store.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "host/ZelkRewardManager.h"
#include "sim/DesktopHost.h"

class HostFixture : public ::testing::Test {
 protected:
  HostFixture() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    host = std::make_shared<sim::DesktopHost>();
    engine::HostBridge::SetActivity(host);
    engine.module<sim::DesktopHostClock>().SetHost(host);
    ZelkRewardManager::rewardAction = nullptr;
  }
  ~HostFixture() override {
    engine::HostBridge::SetActivity(nullptr);
    ZelkRewardManager::rewardAction = nullptr;
  }
  void Without(std::initializer_list<const char*> methods) {
    auto p = sim::HostProfile::Default();
    for (const char* m : methods) p.methods.erase(m);
    host->SetProfile(p);
  }
  std::vector<std::string> CallsMade() {
    std::vector<std::string> out;
    for (auto& c : host->TakeCalls()) out.push_back(sim::DesktopHost::Describe(c));
    return out;
  }
  engine::Engine engine;
  engine::ScopedLogCapture log;
  std::shared_ptr<sim::DesktopHost> host;
};
