#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "engine/codec/Chars.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowApp.h"

namespace app {

namespace {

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
        auto [p, ec] = engine::codec::FromChars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && p == text.data() + text.size() && std::isfinite(v) && v >= 0)
          return {};
        return "expected " + allowed + ", got \"" + text + "\"";
      },
      "S >= 0");
}

// What the window alone can do; without one these are refused rather than silently skipped.
const char* WindowOnlyOption(const Options& o) {
  if (!o.screenshot.empty()) return "--screenshot";
  if (!o.record.empty()) return "--record";
  return nullptr;
}

}  // namespace

void AddRunOptions(CLI::App& cli, SharedOptions& s) {
  Options& o = s.options;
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
  cli.add_option("--size", s.size, "screen size in pixels, WxH (default 1280x720)");
  cli.add_option("--log", o.logFile, "also write the log to this file");
  cli.add_flag("--quiet", o.quiet, "do not copy the log to stderr");
  cli.add_flag("--autoplay", o.autoplay, "let the stand-in player play (synthetic swipes)");
  cli.add_option("--screenshot", o.screenshot, "write the last frame as PNG (window only)");
  cli.add_option("--record", o.record,
                 "write what is played in the window as a scenario that replays it headless");
  cli.add_option("--fps", o.fps,
                 "frames a second in the window whatever the game asks; 0: as fast as they can "
                 "be drawn (default: the game's own, and 60 for a scenario or a recording)")
      ->check(CLI::Range(0, 1000));
  cli.add_option("--clock", s.clock,
                 "local date and time at the start, YYYY-MM-DDTHH:MM:SS; it runs on from there");
}

void AddHostOptions(CLI::App& cli, SharedOptions& s) {
  cli.add_option("--host-profile", s.options.hostProfile,
                 "profile of the desktop host application (JSON)")
      ->check(CLI::ExistingFile);
  cli.add_option("--host-ads", s.hostAds,
                 "\"log\": the desktop host's ads in the log only; \"show\": in the window")
      ->check(CLI::IsMember({"log", "show"}));
  cli.add_option("--host", s.hostKind,
                 "\"none\": run without any host activity; \"jni\": the Java desktop host, "
                 "through the JNI bridge; \"desktop\" (default): the C++ desktop host")
      ->check(CLI::IsMember({"none", "desktop", "jni"}));
}

void AddMailOptions(CLI::App& cli, SharedOptions& s) {
  Options& o = s.options;
  cli.add_option("--smtp-host", o.smtpHost, "SMTP server of the feedback mail (a tester's own)");
  cli.add_option("--smtp-port", o.smtpPort, "its port")->check(CLI::Range(1, 65535));
  cli.add_option("--smtp-ca-bundle", o.smtpCaBundle,
                 "PEM file of the CAs its certificate must chain to (a test server's)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--smtp-trace", o.smtpTrace, "log the SMTP dialogue (the login hidden)");
}

void FinishOptions(SharedOptions& s) {
  if (!s.size.empty() && !ParseSize(s.size, s.options.width, s.options.height))
    throw CLI::ValidationError("--size", "expected WxH (16..16384 each), got \"" + s.size + "\"");
  if (!s.clock.empty() && !(s.options.clock = engine::ParseDateTime(s.clock)))
    throw CLI::ValidationError(
        "--clock", "expected a date and time YYYY-MM-DDTHH:MM:SS, got \"" + s.clock + "\"");
  s.options.noHost = s.options.noHost || s.hostKind == "none";
  s.options.javaHost = s.hostKind == "jni";
  s.options.hostAdsInLog = s.hostAds == "log";
}

void OpenLog(const Options& o) {
  if (!o.quiet) engine::Log::AddSink(std::make_shared<engine::StreamSink>(stderr));
  if (!o.logFile.empty()) engine::Log::AddSink(engine::OpenLogFile(o.logFile));
}

int Play(Options o, const std::function<void(Session&)>& setUp) {
  if (!o.headless) {
    std::string why;
    if (engine::platform::WindowApp::DisplayAvailable(&why)) {
      try {
#ifdef __EMSCRIPTEN__
        // The browser runs the window's frames after main has returned: the session stays for
        // the page's life.
        static std::unique_ptr<Session> page;
        page = std::make_unique<Session>(o, true);
        if (setUp) setUp(*page);
        return page->Run();
#else
        Session session(o, true);
        if (setUp) setUp(session);
        return session.Run();
#endif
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
  Session session(o);
  if (setUp) setUp(session);
  return session.Run();
}

}  // namespace app
