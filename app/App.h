#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/store/DataDir.h"

namespace engine {
class InputRecorder;
class ScenarioRunner;
}  // namespace engine
namespace sim {
class DesktopHost;
class JavaHost;
}  // namespace sim
namespace engine::platform {
class WindowApp;
}

namespace app {

// What the command line chose; shared by both executables.
struct Options {
  bool headless = false;
  long long frames = -1;  // -1: no frame limit
  double seconds = -1;    // -1: no time limit
  std::string script;
  std::string scene;
  std::string dataDir;
  std::string deviceId;
  unsigned long long seed = 1;
  int width = 1280, height = 720;
  std::string logFile;
  bool quiet = false;
  bool verbose = false;       // --verbose: info lines on stderr too, not only warnings and errors
  std::string hostProfile;    // empty: the shipped default profile
  bool noHost = false;        // --host none: no host activity at all
  bool javaHost = false;      // --host jni: the Java desktop host, through the JNI bridge
  bool autoplay = false;      // the stand-in player plays
  std::string screenshot;     // write the last frame as PNG (needs the window)
  bool hostAdsInLog = false;  // --host-ads log: the desktop host's ads go to the log only
  std::string record;         // write the window session's input as a scenario (window only)
  // --fps: frames a second in the window whatever the game asks; 0 as fast as they can be
  // drawn; -1: the game's own pacing (a scenario or a recording in the window: 60, the virtual
  // clock's rate).
  int fps = -1;
  // --clock: the local date and time at the start; from there it runs on with the game's clock.
  std::optional<engine::LocalTime> clock;
  // The feedback mail's server, for a tester's own (empty / 0: the build's settings).
  std::string smtpHost;
  int smtpPort = 0;
  std::string smtpCaBundle;
  bool smtpTrace = false;
};

// The scene a launch opens when nothing else is asked for: the shell's start screen.
std::string DefaultScene();

// Parses "WxH"; false when malformed or out of range.
bool ParseSize(const std::string& text, int& width, int& height);

// The data folder the options name (or the user's default one).
std::filesystem::path DataDir(const Options& o);

// The data folder as it was opened, with what stands in the way of changing its values.
struct OpenedSettings {
  std::unique_ptr<engine::SessionLock> lock;  // held for as long as the values are used
  // Why a protected value written now would be lost: the device id cannot be kept. Empty when
  // it can.
  std::string deviceIdProblem;
  // Why no value may be changed: a game holds the folder (for a tool). Empty when none does.
  std::string gameRunning;
};
// Takes the data folder for the game or a tool, opens the settings store and sets the device
// identifier the game uses. A game whose device id cannot be kept plays on with its values in
// memory (the log says why, once).
OpenedSettings OpenSettings(const Options& o, engine::SessionLock::Holder holder);
// The build's mail settings with what the options replace.
void ApplyMailOptions(const Options& o);

// Everything one run of the game sets up around the engine: settings, device, host, content.
class Session {
 public:
  // With window = true the game opens its window (throws engine::platform::WindowError when
  // there is none to be had).
  explicit Session(const Options& o, bool window = false);
  ~Session();
  engine::Engine& engine() { return *engine_; }
  engine::platform::WindowApp* window() { return window_.get(); }  // none when headless
  const std::shared_ptr<sim::DesktopHost>& host() const { return host_; }
  // The commands of the game's scenarios beyond the engine's own.
  void RegisterCommands(engine::ScenarioRunner& runner);
  // Commands a build adds to (or puts in place of) the game's own; registered after them.
  void AddCommands(std::function<void(engine::ScenarioRunner&)> more);
  // Loads the first scene and runs what the options ask for; the process exit status.
  int Run();
  // Plays runs with the stand-in player until a game over (or the time runs out); prints the
  // game-over panel's coins, score and best score. False when no game over came.
  bool PlayDemoRun(double maxSeconds);
  // Starts writing the recording the options name (--record), before the first frame; false,
  // with a message, when the file cannot be written. Run() does this for a window session.
  bool StartRecording();

 private:
  Options options_;
  OpenedSettings settings_;
  bool OpenScene(const std::string& scene);  // false, with a message, when there is none
  // Reads the scenario and runs its opening lines that belong before the first frame.
  bool LoadScript();
  bool RunScript();  // false, with a message, when a command fails
  std::string FirstScene(bool demo) const;
  int RunWindow();
  int Finish();  // after the window's frames: the screenshot, if one was asked for
  bool Screenshot(const std::string& path);

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::platform::WindowApp> window_;
  std::shared_ptr<sim::DesktopHost> host_;
  std::shared_ptr<sim::JavaHost> javaHost_;  // instead of host_ with --host jni
  std::vector<std::function<void(engine::ScenarioRunner&)>> moreCommands_;
  std::unique_ptr<engine::ScenarioRunner> runner_;
  std::string startScene_;  // a scenario's "start SCENE"
  std::unique_ptr<engine::InputRecorder> recorder_;
};

}  // namespace app
