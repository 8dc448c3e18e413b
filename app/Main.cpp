// lanerunner: the host-application build of the game.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Inspect.h"

int main(int argc, char** argv) {
  CLI::App cli;
  app::SharedOptions s;
  CLI::App* prefs = app::AddGameCommandLine(cli, s);

  std::vector<std::string> words;
  if (const auto status = app::ParseCommandLine(cli, argc, argv, s, prefs, &words)) return *status;
  try {
    app::OpenLog(s.options);
    if (*prefs) {
      const app::OpenedSettings opened =
          app::OpenSettings(s.options, engine::SessionLock::Holder::Tool);
      return app::RunPrefs(
          words.empty() ? std::string() : words[0],
          std::vector<std::string>(words.begin() + (words.empty() ? 0 : 1), words.end()), opened);
    }
    return app::Play(s.options);
  } catch (const std::exception& e) {
    std::cerr << "lanerunner: " << e.what() << "\n";
    return 2;
  }
}
