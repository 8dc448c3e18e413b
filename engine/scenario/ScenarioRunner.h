#pragma once
// Runs scenario scripts: one command a line, "#" starts a comment. Every command echoes one
// JSON line with its result; a failing command says why and stops the script.
// It drives the game itself, between frames on the main thread: "frames", "seconds" and "until"
// run frames, each through the frame runner (the engine's step, or a window's whole frame). Not
// used by the shipped game unless --script names a file.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class CaptureSink;
class GameObject;

// Thrown by a command handler to fail the script with a message.
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScenarioRunner {
 public:
  using Args = std::vector<std::string>;
  // Gets the words after the command and the raw rest of the line (for texts with spaces);
  // returns the command's result fields; throws ScenarioError to fail.
  using Handler = std::function<nlohmann::json(const Args& args, const std::string& rest)>;
  // Adds fields to what "print object" shows (UI values, for instance).
  using ObjectDescriber = std::function<void(const class GameObject& object, nlohmann::json& out)>;
  static void AddObjectDescriber(ObjectDescriber describer);

  explicit ScenarioRunner(std::ostream& out);
  ~ScenarioRunner();

  void Register(const std::string& name, std::string usage, Handler handler);
  // Runs one frame of the game: by default the engine's step; in a window the window's frame
  // (its events, the step, the present, the pace). False ends the scenario: the session is over
  // (its window was closed).
  using FrameRunner = std::function<bool()>;
  void SetFrameRunner(FrameRunner run) { runFrame_ = std::move(run); }
  // One frame through the frame runner, for the commands; throws ScenarioError when it ends the
  // scenario.
  void StepFrame();
  // Adds a target to "print WHAT ...": the handler gets the words after WHAT.
  void RegisterPrint(const std::string& what, std::function<nlohmann::json(const Args& args)> fn);
  // Adds a named part to the state "print hash" digests (the objects and the clock are always
  // in it): the text should change whenever that part of the game's state does.
  void AddHashPart(const std::string& name, std::function<std::string()> part);
  // Leaves the objects under a root of this name out of "print hash" (see StateHash.h).
  void SkipInHash(const std::string& rootName) { hashSkips_.push_back(rootName); }

  // Runs a whole file; false at the first failing command (or when the file is unreadable or
  // not UTF-8 text). Errors name the file and the line.
  bool RunFile(const std::string& path);
  // The same in steps: Load() reads the file, RunSetup() runs its opening lines while they are
  // commands of `setup` (what must happen before the first frame), RunRest() the others.
  bool Load(const std::string& path);
  bool RunSetup(const std::vector<std::string>& setup);
  bool RunRest();
  bool RunLines(const std::vector<std::string>& lines, const std::string& source = "script");
  // One command; the echoed JSON line is written to the output.
  bool RunLine(const std::string& line, int lineNumber = 0);

  // The latest log lines written since the runner started (4,096 to 8,192 of them).
  CaptureSink& log() { return *capture_; }
  const std::string& lastError() const { return lastError_; }

  // Splits a command line into words; "double quotes" keep spaces, \" and \\ escape.
  static Args Split(const std::string& line);

 private:
  void RegisterBuiltins();
  void RunFrames(int64_t frames);
  // Frames until game time has moved on by `seconds`.
  void RunGameSeconds(double seconds);
  std::ostream& out_;
  FrameRunner runFrame_;
  struct Command {
    std::string usage;
    Handler handler;
  };
  std::map<std::string, Command> commands_;
  std::map<std::string, std::function<nlohmann::json(const Args&)>> printers_;
  std::shared_ptr<CaptureSink> capture_;
  std::vector<std::pair<std::string, std::function<std::string()>>> hashParts_;
  std::vector<std::string> hashSkips_;
  size_t logMark_ = 0;
  std::string lastError_;
  std::string source_ = "script";
  std::vector<std::string> lines_;
  size_t next_ = 0;  // the next line of lines_ to run
};

// Helpers for handlers; their errors name `what` and say what is allowed.
// A number (as a float can hold it: within +-3.4e38).
float ParseNumber(const std::string& text, const char* what);
// A number from `min` to `max`; `unit` follows the bounds in the message ("seconds").
float ParseNumberIn(const std::string& text, const char* what, double min, double max,
                    const char* unit = "");
// A whole number from 0 to `max`.
int64_t ParseCount(const std::string& text, const char* what, int64_t max = INT64_MAX);

}  // namespace engine
