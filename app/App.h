#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class ScenarioRunner;
}
namespace sim {
class DesktopHost;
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
  std::string hostProfile;  // empty: the shipped default profile
  bool noHost = false;      // --host none: no host activity at all
  bool autoplay = false;    // the stand-in player plays
};

// Parses "WxH"; false when malformed or out of range.
bool ParseSize(const std::string& text, int& width, int& height);

// The data folder the options name (or the user's default one).
std::filesystem::path DataDir(const Options& o);
// Opens the settings store of the data folder and sets the device identifier the game uses.
void OpenSettings(const Options& o);

// Everything one run of the game sets up around the engine: settings, device, host, content.
class Session {
 public:
  explicit Session(const Options& o);
  ~Session();
  engine::Engine& engine() { return *engine_; }
  const std::shared_ptr<sim::DesktopHost>& host() const { return host_; }
  // The commands of the game's scenarios beyond the engine's own.
  void RegisterCommands(engine::ScenarioRunner& runner);
  // Loads the first scene and runs what the options ask for; the process exit status.
  int Run();
  // Plays runs with the stand-in player until a game over (or the time runs out); prints the
  // game-over panel's coins, score and best score. False when no game over came.
  bool PlayDemoRun(double maxSeconds);

 private:
  Options options_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<sim::DesktopHost> host_;
};

}  // namespace app
