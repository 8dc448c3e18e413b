// lanerunner: the host-application build of the game.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/App.h"
#include "app/Inspect.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowApp.h"

namespace {

// What the window alone can do; without one these are refused rather than silently skipped.
const char* WindowOnlyOption(const app::Options& o) {
  if (!o.screenshot.empty()) return "--screenshot";
  if (!o.record.empty()) return "--record";
  return nullptr;
}

int Play(app::Options o) {
  if (!o.headless) {
    std::string why;
    if (engine::platform::WindowApp::DisplayAvailable(&why)) {
      try {
        app::Session session(o, true);
        return session.Run();
      } catch (const engine::platform::WindowError& e) {
        why = std::string("no window (") + e.what() + ")";
      }
    } else {
      why = "no display (" + why + ")";
    }
    if (const char* option = WindowOnlyOption(o)) {
      std::cerr << "lanerunner: " << option << " needs a window, and there is " << why << "\n";
      return 2;
    }
    std::cerr << why << ": running headless\n";
    o.headless = true;
  }
  app::Session session(o);
  return session.Run();
}

// The option's text as the user typed it, checked before CLI11 converts it, so that the message
// names the fault in the user's words and says what is allowed.
CLI::Validator Count(const std::string& allowed) {
  return CLI::Validator(
      [allowed](std::string& text) -> std::string {
        long long v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && p == text.data() + text.size() && v >= 0) return {};
        return "expected " + allowed + ", got \"" + text + "\"";
      },
      "N >= 0");
}

CLI::Validator Seconds(const std::string& allowed) {
  return CLI::Validator(
      [allowed](std::string& text) -> std::string {
        double v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && p == text.data() + text.size() && std::isfinite(v) && v >= 0)
          return {};
        return "expected " + allowed + ", got \"" + text + "\"";
      },
      "S >= 0");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"lanerunner - a three-lane endless runner"};
  app::Options o;
  std::string size, hostKind;
  cli.add_flag("--headless", o.headless, "run without a window (null renderer and audio)");
  cli.add_option("--frames", o.frames, "run this many frames, then quit")
      ->check(Count("a whole number of frames, 0 or more (such as 600)"));
  cli.add_option("--seconds", o.seconds, "run this many seconds of game time, then quit")
      ->check(Seconds("a number of seconds of game time, 0 or more (such as 2.5)"));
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
  cli.add_option("--record", o.record,
                 "write what is played in the window as a scenario that replays it headless");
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
