// lanerunner: the host-application build of the game.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Inspect.h"

int main(int argc, char** argv) {
  CLI::App cli{"lanerunner - a three-lane endless runner"};
  app::SharedOptions s;
  app::AddRunOptions(cli, s);
  app::AddHostOptions(cli, s);
  app::AddMailOptions(cli, s);

  std::string prefsAction;
  std::vector<std::string> prefsArgs;
  CLI::App* prefs = cli.add_subcommand("prefs", "read and change the saved progress");
  prefs->add_option("action", prefsAction, "get KEY | set KEY VALUE | dump | delete KEY")
      ->required();
  prefs->add_option("args", prefsArgs, "the key (and value)");
  prefs->fallthrough();

  try {
    cli.parse(argc, argv);
    app::FinishOptions(s);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  try {
    app::OpenLog(s.options);
    if (*prefs) {
      app::OpenSettings(s.options);
      return app::RunPrefs(prefsAction, prefsArgs);
    }
    return app::Play(s.options);
  } catch (const std::exception& e) {
    std::cerr << "lanerunner: " << e.what() << "\n";
    return 2;
  }
}
