// lanerunner: the host-application build of the game.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/HostMethodsPage.h"
#include "app/Inspect.h"
#include "app/Version.h"

int main(int argc, char** argv) {
  app::UseInstalledFiles();
  CLI::App cli{"lanerunner - a three-lane endless runner"};
  app::SharedOptions s;
  app::AddRunOptions(cli, s);
  app::AddHostOptions(cli, s);
  app::AddMailOptions(cli, s);
  app::AddVersionFlag(cli, "lanerunner");

  CLI::App* prefs = cli.add_subcommand(
      "prefs", "read and change the saved progress: get KEY | set KEY VALUE | dump | delete KEY");
  // Values are taken as written: "-5" and "-Infinity" are values here, not options.
  prefs->prefix_command();
  bool markdown = false;
  CLI::App* methods = cli.add_subcommand(
      "host-methods", "the host methods the game calls, with their texts and answers (JSON)");
  methods->add_flag("--markdown", markdown, "as the Markdown table of docs/host-integration.md");

  try {
    cli.parse(argc, argv);
    app::FinishOptions(s);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (*methods) {
    std::cout << (markdown ? app::HostMethodsMarkdown() : app::HostMethodsJson().dump(2) + "\n");
    return 0;
  }
  try {
    app::OpenLog(s.options, "lanerunner");
    if (*prefs) {
      std::vector<std::string> words;
      for (std::string& w : prefs->remaining())
        if (w != "--") words.push_back(std::move(w));
      app::OpenSettings(s.options);
      return app::RunPrefs(
          words.empty() ? std::string() : words[0],
          std::vector<std::string>(words.begin() + (words.empty() ? 0 : 1), words.end()));
    }
    return app::Play(s.options);
  } catch (const std::exception& e) {
    std::cerr << "lanerunner: " << e.what() << "\n";
    return 2;
  }
}
