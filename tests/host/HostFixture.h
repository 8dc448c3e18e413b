#pragma once
// An engine with the desktop host as the current activity and an in-memory settings store.
// Built twice: host_tests with the C++ desktop host, host_tests_jni with the Java desktop host
// behind the JNI host bridge (LANERUNNER_JAVA_HOST), so that both answer the same tests.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "host/calls/ZelkRewardManager.h"
#include "sim/DesktopHost.h"
#if LANERUNNER_JAVA_HOST
#include "sim/JavaHost.h"
#endif

class HostFixture : public ::testing::Test {
 protected:
  HostFixture() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
#if LANERUNNER_JAVA_HOST
    host = sim::JavaHost::Start(sim::HostProfile::Default(), {"-Xcheck:jni"});
    engine.module<sim::JavaHostClock>().SetHost(host);
#else
    host = std::make_shared<sim::DesktopHost>();
    engine.module<sim::DesktopHostClock>().SetHost(host);
#endif
    engine::HostBridge::SetActivity(activity());
    ZelkRewardManager::rewardAction = nullptr;
  }
  // What the game calls.
  std::shared_ptr<engine::HostActivity> activity() {
#if LANERUNNER_JAVA_HOST
    return host->activity();
#else
    return host;
#endif
  }
  ~HostFixture() override {
#if LANERUNNER_JAVA_HOST
    // The VM's JNI checking reports every misuse of JNI in the log.
    for (const std::string& line : log.Lines())
      EXPECT_EQ(line.find("java: "), std::string::npos) << line;
#endif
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
#if LANERUNNER_JAVA_HOST
  std::shared_ptr<sim::JavaHost> host;
#else
  std::shared_ptr<sim::DesktopHost> host;
#endif
};
