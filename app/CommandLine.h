#pragma once
// What both executables share on their command line, and how both start: in a window when a
// display is there, headless otherwise.
#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"

namespace app {

struct SharedOptions {
  Options options;
  std::string size;
  std::string hostAds;
  std::string hostKind;
  std::string clock;
};

// Options of a game run: frames, script, data folder, size, log ...
void AddRunOptions(CLI::App& cli, SharedOptions& s);
// The desktop host application's options (the host-application build).
void AddHostOptions(CLI::App& cli, SharedOptions& s);
// Where the feedback form's mail goes (a tester's own server).
void AddMailOptions(CLI::App& cli, SharedOptions& s);
// Checks and folds what the parser left in `s` into its options; throws CLI::ValidationError.
void FinishOptions(SharedOptions& s);
// "--version": the program, its version, the commit it was built from and the build type.
void AddVersion(CLI::App& cli, const std::string& program);
// The same without the build type, "lanerunner 1.0.0 (commit 0123456789ab)": what a log and a
// recording carry, which two builds of one commit (sanitizers, release) must write alike.
std::string VersionOfCommit(const std::string& program);
// The whole command line of the host-application build ("lanerunner"); returns its "prefs"
// subcommand, whose words follow it as they are.
CLI::App* AddGameCommandLine(CLI::App& cli, SharedOptions& s);
// Parses the command line and finishes `s`. The words after `wordsCommand` (a subcommand whose
// words are taken as they are, such as "prefs set Coins -5") go to `words`, but the program's own
// options among them still count as options, up to a "--". --help and --version print and give
// 0; a usage error prints what is wrong, naming the option, and gives 2. Nothing when the
// program goes on.
std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv, SharedOptions& s,
                                    const CLI::App* wordsCommand = nullptr,
                                    std::vector<std::string>* words = nullptr);
// An installed copy reads its data files from its own shared folder (unless LANERUNNER_DATA_ROOT
// names another); a build tree from the sources. First thing in main().
void UseInstalledFiles();
// The log sinks the options ask for; the log's first line names the program's version.
void OpenLog(const Options& o, const std::string& program);
// Runs a session in a window when one can be had, else headless; `setUp` runs on the session
// before it starts. The process exit status.
int Play(Options o, const std::function<void(Session&)>& setUp = {});

}  // namespace app
