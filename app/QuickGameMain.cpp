// lanerunner-quickgame: the quick-game build of the game. It plays the same scenes; its shell
// is the quick-game manager over the platform's runtime (here the desktop stand-in), and the
// host application's shell stays inert: there is no host activity, so its calls fail the way
// a host without the method makes them fail.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/QuickGameSetup.h"
#include "engine/store/DataDir.h"

int main(int argc, char** argv) {
  app::UseInstalledFiles();
  CLI::App cli{"lanerunner-quickgame - the three-lane endless runner as a quick game",
               "lanerunner-quickgame"};
  app::SharedOptions s;
  app::AddRunOptions(cli, s);
  app::AddMailOptions(cli, s);
  app::AddVersion(cli, "lanerunner-quickgame");
  app::RuntimeChoice choice;
  std::string runtimeKind, runtimeAds;
  cli.add_option("--runtime-profile", choice.profile,
                 "profile of the desktop quick-game runtime (JSON)")
      ->check(CLI::ExistingFile);
  cli.add_option("--runtime", runtimeKind, "\"none\": a build without the quick-game runtime")
      ->check(CLI::IsMember({"none", "desktop"}));
  cli.add_option("--runtime-ads", runtimeAds,
                 "\"log\": the runtime's videos answer without showing; \"show\": in the window")
      ->check(CLI::IsMember({"log", "show"}));
  // The options' own checks come first; the build's choices follow from what they left.
  if (const auto status = app::ParseCommandLine(cli, argc, argv, s)) return *status;
  s.options.noHost = true;
  // Its launch is the quick-game shell's privacy gate and splash over the menu: the start
  // scene, with the host application's start canvas and kept managers, is the other build's.
  if (s.options.scene.empty()) s.options.scene = "menu";
  // On a phone the two builds are two applications, each with its own data.
  if (s.options.dataDir.empty())
    s.options.dataDir = (engine::DefaultDataDir() / "quickgame").string();
  choice.none = runtimeKind == "none";
  choice.adsInLog = runtimeAds == "log";
  int status = 2;
  try {
    app::OpenLog(s.options, "lanerunner-quickgame");
    status =
        app::Play(s.options, [&](app::Session& session) { app::SetUpQuickGame(session, choice); });
  } catch (const std::exception& e) {
    std::cerr << "lanerunner-quickgame: " << e.what() << "\n";
  }
  app::TearDownQuickGame();
  return status;
}
