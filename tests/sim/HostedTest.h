#pragma once
// What tests of the game's components share: a fresh in-memory store on a fixed device, and
// the desktop host as the current host activity, taking the game's calls.
#include <gtest/gtest.h>

#include <memory>

#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "sim/DesktopHost.h"

namespace simtest {

class HostedTest : public ::testing::Test {
 protected:
  HostedTest() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    engine::SystemInfo::SetDeviceUniqueIdentifier("hosted-test-device");
    host = std::make_shared<sim::DesktopHost>();
    engine::HostBridge::SetActivity(host);
  }
  ~HostedTest() override { engine::HostBridge::SetActivity(nullptr); }

  std::shared_ptr<sim::DesktopHost> host;
};

}  // namespace simtest
