#pragma once
// What both executables share on their command line, and how both start: in a window when a
// display is there, headless otherwise.
#include <CLI/CLI.hpp>
#include <functional>
#include <string>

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
// An installed copy reads its data files from its own shared folder (unless LANERUNNER_DATA_ROOT
// names another); a build tree from the sources. First thing in main().
void UseInstalledFiles();
// The log sinks the options ask for; the log's first line names the program's version.
void OpenLog(const Options& o, const std::string& program);
// Runs a session in a window when one can be had, else headless; `setUp` runs on the session
// before it starts. The process exit status.
int Play(Options o, const std::function<void(Session&)>& setUp = {});

}  // namespace app
