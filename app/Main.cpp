// lanerunner: the host-application build of the game.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/HostMethodsPage.h"
#include "app/Inspect.h"

// Each way out is an exit status: the parser's own, that of the chosen subcommand, or that of the
// played session.
int main(int argc, char** argv) {
  app::UseInstalledFiles();
  CLI::App cli;
  app::SharedOptions s;
  CLI::App* prefs = app::AddGameCommandLine(cli, s);
  bool markdown = false;
  CLI::App* methods = cli.add_subcommand(
      "host-methods", "the host methods the game calls, with their texts and answers (JSON)");
  methods->add_flag("--markdown", markdown, "as the Markdown table of docs/host-integration.md");

  std::vector<std::string> words;
  if (const auto status = app::ParseCommandLine(cli, argc, argv, s, prefs, &words)) return *status;
  // Answered before the log and the settings are opened, as the table needs neither.
  if (*methods) {
    std::cout << (markdown ? app::HostMethodsMarkdown() : app::HostMethodsJson().dump(2) + "\n");
    return 0;
  }
  try {
    app::OpenLog(s.options, "lanerunner");
    if (*prefs) {
      const app::OpenedSettings opened =
          app::OpenSettings(s.options, engine::SessionLock::Holder::Tool);
      // The first word is the action, the rest its arguments: "set Coins -5" gives "set" with
      // "Coins" and "-5". With no words the action is empty, and RunPrefs prints its usage and
      // returns 2.
      return app::RunPrefs(
          words.empty() ? std::string() : words[0],
          std::vector<std::string>(words.begin() + (words.empty() ? 0 : 1), words.end()), opened);
    }
    return app::Play(s.options);
  } catch (const std::exception& e) {
    // Failures to open the log or settings end here too, with the same status as a usage error.
    std::cerr << "lanerunner: " << e.what() << "\n";
    return 2;
  }
}
