// lanerunner: the host-application build of the game.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/App.h"
#include "app/Inspect.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowApp.h"

namespace {

int Play(app::Options o) {
  if (!o.headless) {
    std::string why;
    if (engine::platform::WindowApp::DisplayAvailable(&why)) {
      try {
        app::Session session(o, true);
        return session.Run();
      } catch (const engine::platform::WindowError& e) {
        std::cerr << "no window (" << e.what() << "): running headless\n";
      }
    } else {
      std::cerr << "no display (" << why << "): running headless\n";
    }
    o.headless = true;
  }
  app::Session session(o);
  return session.Run();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"lanerunner - a three-lane endless runner"};
  app::Options o;
  std::string size, hostKind;
  cli.add_flag("--headless", o.headless, "run without a window (null renderer and audio)");
  cli.add_option("--frames", o.frames, "run this many frames, then quit")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", o.seconds, "run this many seconds of game time, then quit")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--script", o.script, "run a scenario file (one command a line)")
      ->check(CLI::ExistingFile);
  cli.add_option("--scene", o.scene, "scene to open first");
  cli.add_option("--data-dir", o.dataDir, "folder of the saved settings store and device id");
  cli.add_option("--device-id", o.deviceId, "device identifier to use instead of the saved one");
  cli.add_option("--seed", o.seed, "seed of the game's random source");
  cli.add_option("--size", size, "screen size in pixels, WxH (default 1280x720)");
  cli.add_option("--log", o.logFile, "also write the log to this file");
  cli.add_flag("--quiet", o.quiet, "do not copy the log to stderr");
  cli.add_option("--host-profile", o.hostProfile, "profile of the desktop host application (JSON)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--autoplay", o.autoplay, "let the stand-in player play (synthetic swipes)");
  cli.add_option("--screenshot", o.screenshot, "write the last frame as PNG (window only)");
  std::string hostAds;
  cli.add_option("--host-ads", hostAds,
                 "\"log\": the desktop host's ads in the log only; \"show\": in the window")
      ->check(CLI::IsMember({"log", "show"}));
  cli.add_option("--host", hostKind, "\"none\": run without any host activity")
      ->check(CLI::IsMember({"none", "desktop"}));

  CLI::App* prefs = cli.add_subcommand(
      "prefs", "read and change the saved progress: get KEY | set KEY VALUE | dump | delete KEY");
  // Values are taken as written: "-5" and "-Infinity" are values here, not options.
  prefs->prefix_command();

  try {
    cli.parse(argc, argv);
    if (!size.empty() && !app::ParseSize(size, o.width, o.height))
      throw CLI::ValidationError("--size", "expected WxH (16..16384 each), got \"" + size + "\"");
    o.noHost = hostKind == "none";
    o.hostAdsInLog = hostAds == "log";
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  try {
    if (!o.quiet) engine::Log::AddSink(std::make_shared<engine::StreamSink>(stderr));
    if (!o.logFile.empty()) engine::Log::AddSink(engine::OpenLogFile(o.logFile));
    if (*prefs) {
      std::vector<std::string> words;
      for (std::string& w : prefs->remaining())
        if (w != "--") words.push_back(std::move(w));
      app::OpenSettings(o);
      return app::RunPrefs(
          words.empty() ? std::string() : words[0],
          std::vector<std::string>(words.begin() + (words.empty() ? 0 : 1), words.end()));
    }
    return Play(o);
  } catch (const std::exception& e) {
    std::cerr << "lanerunner: " << e.what() << "\n";
    return 2;
  }
}
