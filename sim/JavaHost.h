#pragma once
// The Java desktop host in the game's process: a Java VM made by the game, the Java host
// activity of sim/java as the current activity of the Java side, and the JNI host bridge to it
// as the game's host activity. It answers the game's calls as DesktopHost does, from the same
// profile file; the game chooses it with --host jni.
//
// Frame: the game's calls reach it where the game makes them; answers due later go out at the
// end of a frame (JavaHostClock). Threads: the game's main thread. Failures: Start() throws
// std::runtime_error when the VM or the Java host cannot start, and a bad profile is refused
// with the same words as DesktopHost's.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/host/JniHostActivity.h"
#include "sim/DesktopHost.h"

class _jobject;

namespace sim {

class JavaHost {
 public:
  // The Java classes: the ':'-separated list in the environment variable
  // LANERUNNER_JAVA_CLASS_PATH, else an installed copy's jars, else the build's. vmOptions go to
  // the VM when this process makes it.
  static std::shared_ptr<JavaHost> Start(const std::filesystem::path& profile,
                                         const std::vector<std::string>& vmOptions = {});
  static std::shared_ptr<JavaHost> Start(const HostProfile& profile,
                                         const std::vector<std::string>& vmOptions = {});
  ~JavaHost();  // the Java side is left without a current activity
  JavaHost(const JavaHost&) = delete;
  JavaHost& operator=(const JavaHost&) = delete;

  // What the game calls: the bridge to the Java host activity.
  const std::shared_ptr<engine::JniHostActivity>& activity() const { return activity_; }

  void LoadProfile(const std::filesystem::path& file);
  void SetProfile(const HostProfile& profile);
  // Calls received since the previous TakeCalls().
  std::vector<DesktopHost::Call> TakeCalls();
  // Sends the answers whose time has come.
  void Tick(double realSeconds);

  // A profile as the JSON a profile file holds.
  static std::string ProfileJson(const HostProfile& profile);

 private:
  explicit JavaHost(const std::vector<std::string>& vmOptions);

  std::shared_ptr<engine::JniHostActivity> activity_;
  _jobject* host_ = nullptr;  // global reference to the Java host activity
};

using JavaHostClock = HostClock<JavaHost>;

}  // namespace sim
