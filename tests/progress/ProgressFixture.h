#pragma once
// An engine with the desktop host as the current activity, a fresh in-memory settings store
// and the device clock; what the menu's components need around them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "host/calls/ZelkRewardManager.h"
#include "progress/Shops.h"
#include "run/ResetRunState.h"
#include "sim/DesktopHost.h"
#include "tests/sim/HostedTest.h"

class ProgressFixture : public simtest::HostedTest {
 protected:
  ProgressFixture() {
    engine.module<sim::DesktopHostClock>().SetHost(host);
    ZelkRewardManager::rewardAction = nullptr;
    ResetRunState();
  }
  ~ProgressFixture() override {
    ZelkRewardManager::rewardAction = nullptr;
    engine::Clock::UseDeviceClock();
    ResetRunState();
  }
  // A host like the shipped one, changed by the test.
  template <class F>
  void Profile(F change) {
    auto p = sim::HostProfile::Default();
    change(p);
    host->SetProfile(p);
  }
  void Without(std::initializer_list<const char*> methods) {
    Profile([&](sim::HostProfile& p) {
      for (const char* m : methods) p.methods.erase(m);
    });
  }
  std::vector<std::string> CallsMade() {
    std::vector<std::string> out;
    for (auto& c : host->TakeCalls()) out.push_back(sim::DesktopHost::Describe(c));
    return out;
  }
  void Key(engine::KeyCode key, bool down) {
    engine::InputEvent e{down ? engine::InputEvent::Kind::KeyDown
                              : engine::InputEvent::Kind::KeyUp};
    e.key = key;
    engine.input().Queue(e);
  }

  engine::Engine engine;
  engine::ScopedLogCapture log;
};
