/*
 * Turns the command line into Options and starts the game with them. The Add functions declare the
 * options on a CLI11 app, with validators that check the typed text before it is converted.
 * ParseCommandLine sorts the words, lets CLI11 parse them and calls FinishOptions, which turns
 * texts kept in SharedOptions, such as size and clock, into their final form. An empty result
 * means the program goes on; a number is its exit status. Play then runs a Session in a window, or
 * headless when no window can be had.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "app/BuildCommit.h"
#include "engine/codec/Chars.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Installation.h"
#include "engine/platform/WindowApp.h"

namespace app {

namespace {

// The option's text as the user typed it, checked before CLI11 converts it, so that the message
// names the fault in the user's words and says what is allowed. What passes is handed on in its
// plain decimal form: CLI11 would read "010" as octal (8) and refuse "028".
CLI::Validator Whole(const std::string& allowed, long long min, long long max) {
  // The lambda keeps its own copies of the text and limits, because the validator is used long
  // after this call has returned.
  return CLI::Validator(
      [allowed, min, max](std::string& text) -> std::string {
        long long v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text has to be one number within the limits: "", "12a" and "+5" all fail, and
        // so does a number too big for long long. For CLI11 a returned text is the error, and an
        // empty one means accepted.
        if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max)
          return "expected " + allowed + ", got \"" + text + "\"";
        text = std::to_string(v);
        return {};
      },
      "N");
}

// The lower limit of 0 keeps -1, the "no limit" value in Options, out of the user's reach.
CLI::Validator Count(const std::string& allowed) {
  return Whole(allowed, 0, std::numeric_limits<long long>::max());
}

// Separate from Whole because a seed is an unsigned 64-bit number and may be larger than a long
// long can hold.
CLI::Validator Seed() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::optional<uint64_t> seed = engine::ParseSeed(text);
        if (!seed) return std::string("expected ") + engine::kSeedRule + ", got \"" + text + "\"";
        text = std::to_string(*seed);
        return {};
      },
      "N");
}

CLI::Validator Seconds(const std::string& allowed) {
  return CLI::Validator(
      [allowed](std::string& text) -> std::string {
        double v = 0;
        auto [p, ec] = engine::codec::FromChars(text.data(), text.data() + text.size(), v);
        // isfinite is needed besides the sign test: a NaN compares false with everything, so v < 0
        // alone would let it pass.
        if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v) || v < 0)
          return "expected " + allowed + ", got \"" + text + "\"";
        // fmt writes the shortest text that reads back as the same double, so "2.50" becomes "2.5"
        // and nothing is lost.
        text = fmt::format("{}", v);
        return {};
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

// CLI11 keeps references to the fields of s, so s has to outlive the parse. transform() is for
// validators that rewrite the text, check() for those that only test it. Size and clock stay plain
// text here, and FinishOptions converts them.
void AddRunOptions(CLI::App& cli, SharedOptions& s) {
  Options& o = s.options;
  cli.add_flag("--headless", o.headless, "run without a window (null renderer and audio)");
  cli.add_option("--frames", o.frames, "run this many frames, then quit")
      ->transform(Count("a whole number of frames, 0 or more (such as 600)"));
  cli.add_option("--seconds", o.seconds, "run this many seconds of game time, then quit")
      ->transform(Seconds("a number of seconds of game time, 0 or more (such as 2.5)"));
  cli.add_option("--script", o.script, "run a scenario file (one command a line)")
      ->check(CLI::ExistingFile);
  cli.add_option("--scene", o.scene, "scene to open first");
  cli.add_option("--data-dir", o.dataDir, "folder of the saved settings store and device id");
  cli.add_option("--device-id", o.deviceId, "device identifier to use instead of the saved one");
  cli.add_option("--seed", o.seed, "seed of the game's random source")->transform(Seed());
  cli.add_option("--size", s.size, "screen size in pixels, WxH (default 1280x720)");
  cli.add_option("--log", o.logFile, "also write the log to this file");
  cli.add_flag("--quiet", o.quiet, "do not copy the log to stderr");
  cli.add_flag("--verbose", o.verbose,
               "copy the whole log to stderr: the host calls and every info line besides the "
               "warnings and errors");
  cli.add_flag("--autoplay", o.autoplay, "let the stand-in player play (synthetic swipes)");
  cli.add_option("--screenshot", o.screenshot, "write the last frame as PNG (window only)");
  cli.add_option("--record", o.record,
                 "write what is played in the window as a scenario that replays it headless");
  cli.add_option("--fps", o.fps,
                 "frames a second in the window whatever the game asks; 0: as fast as they can "
                 "be drawn (default: the game's own, and 60 for a scenario or a recording)")
      ->transform(Whole("a number of frames a second from 0 to 1000", 0, 1000));
  cli.add_option("--clock", s.clock,
                 "local date and time at the start, YYYY-MM-DDTHH:MM:SS; it runs on from there");
}

// Host kind and ads are kept as words. IsMember lets only the listed ones through, so
// FinishOptions can compare strings without handling unknown values.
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
  // 0 cannot be entered, so a port of 0 in the options still means "not given" to
  // ApplyMailOptions.
  cli.add_option("--smtp-port", o.smtpPort, "its port")
      ->transform(Whole("a port number from 1 to 65535", 1, 65535));
  cli.add_option("--smtp-ca-bundle", o.smtpCaBundle,
                 "PEM file of the CAs its certificate must chain to (a test server's)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--smtp-trace", o.smtpTrace, "log the SMTP dialogue (the login hidden)");
}

// Must run after the parse, since it reads the texts the parse filled in. It throws CLI11's own
// error type, so a bad size or clock is reported like any other bad option.
void FinishOptions(SharedOptions& s) {
  // Without --size the width and height keep their defaults.
  if (!s.size.empty() && !ParseSize(s.size, s.options.width, s.options.height))
    throw CLI::ValidationError("--size", "expected WxH (16..16384 each), got \"" + s.size + "\"");
  // The assignment in the condition is intended: it stores the parsed time and tests in the same
  // step whether there was one.
  if (!s.clock.empty() && !(s.options.clock = engine::ParseDateTime(s.clock)))
    throw CLI::ValidationError(
        "--clock", "expected a date and time YYYY-MM-DDTHH:MM:SS, got \"" + s.clock + "\"");
  // A noHost that is already set stays set; the two flags below follow the texts alone.
  s.options.noHost = s.options.noHost || s.hostKind == "none";
  s.options.javaHost = s.hostKind == "jni";
  s.options.hostAdsInLog = s.hostAds == "log";
}

void AddVersion(CLI::App& cli, const std::string& program) {
  cli.set_version_flag("--version",
                       fmt::format("{} {} (commit {}, {} build)", program, LANERUNNER_VERSION,
                                   kBuildCommit, LANERUNNER_BUILD_TYPE));
}

// Leaves out the build type that --version shows, so builds of one commit and version name
// themselves alike in logs and recordings.
std::string VersionOfCommit(const std::string& program) {
  return fmt::format("{} {} (commit {})", program, LANERUNNER_VERSION, kBuildCommit);
}

// The returned subcommand belongs to cli and is valid only as long as cli is. It is the kind of
// pointer ParseCommandLine takes as wordsCommand.
CLI::App* AddGameCommandLine(CLI::App& cli, SharedOptions& s) {
  cli.name("lanerunner");
  cli.description("lanerunner - a three-lane endless runner");
  AddRunOptions(cli, s);
  AddHostOptions(cli, s);
  AddMailOptions(cli, s);
  AddVersion(cli, "lanerunner");
  CLI::App* prefs = cli.add_subcommand(
      "prefs", "read and change the saved progress: get KEY | set KEY VALUE | dump | delete KEY");
  // Values are taken as written: "-5" and "-Infinity" are values here, not options.
  prefs->prefix_command();
  return prefs;
}

namespace {

// True when the next word belongs to this option: for "--seed", but not for "--seed=5", which
// carries its value, nor for a flag such as "--headless".
bool TakesValue(const CLI::App& cli, const std::string& word) {
  const CLI::Option* option = cli.get_option_no_throw(word.substr(0, word.find('=')));
  return option && option->get_expected_min() > 0 && word.find('=') == std::string::npos;
}

// Only long options that cli knows count. "-5", "--" and an unknown "--foo" are not options here
// and can end up among the command's words.
bool IsOption(const CLI::App& cli, const std::string& word) {
  return word.size() > 2 && word.starts_with("--") &&
         cli.get_option_no_throw(word.substr(0, word.find('='))) != nullptr;
}

// What a parse error means, in words that name the option.
std::string Explain(const CLI::App& cli, const CLI::ParseError& e) {
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    // CLI11 lists them backwards, with the "--" that ended the options among them.
    std::vector<std::string> extra;
    for (const std::string& w : cli.remaining())
      if (w != "--") extra.push_back(fmt::format("\"{}\"", w));
    return fmt::format("unexpected argument{} {} (the options are listed by --help)",
                       extra.size() == 1 ? "" : "s", fmt::join(extra, " "));
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    std::string option(e.what());
    // Relies on the message starting with the option's name and a colon; only the name is kept.
    option = option.substr(0, option.find(':'));
    return option + " needs a value";
  }
  return e.what();
}

}  // namespace

// With wordsCommand given, words must point to a vector, which is added to and not cleared first.
std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv, SharedOptions& s,
                                    const CLI::App* wordsCommand, std::vector<std::string>* words) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // For "prefs set coins -5 --data-dir d" the words become set, coins and -5, and CLI11 is given
  // only "--data-dir d prefs".
  if (wordsCommand) {
    // Options first (before the command, or among its words), the command, then its words.
    std::vector<std::string> options;
    size_t i = 0;
    for (; i < args.size() && args[i] != wordsCommand->get_name(); ++i) {
      options.push_back(args[i]);
      // The value is taken along with its option, so in "--scene prefs" the second word is not
      // mistaken for the command.
      if (TakesValue(cli, args[i]) && i + 1 < args.size()) options.push_back(args[++i]);
    }
    if (i < args.size()) {
      bool plain = false;
      for (size_t j = i + 1; j < args.size(); ++j) {
        // The first "--" is dropped and makes everything after it a plain word, even "--seed" or
        // another "--".
        if (!plain && args[j] == "--") {
          plain = true;
        } else if (!plain && IsOption(cli, args[j])) {
          options.push_back(args[j]);
          if (TakesValue(cli, args[j]) && j + 1 < args.size()) options.push_back(args[++j]);
        } else {
          words->push_back(args[j]);
        }
      }
      // The command goes last because it stops option parsing: an option placed after it would be
      // left unread.
      options.push_back(args[i]);
    }
    args = std::move(options);
  }
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    cli.parse(std::move(args));
    FinishOptions(s);
  } catch (const CLI::Success& e) {
    // Thrown for --help and --version, which end the program without being errors. Success is
    // itself a ParseError, so this handler has to stand before the general one.
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << cli.get_name() << ": " << Explain(cli, e) << "\n";
    return 2;
  }
  return std::nullopt;
}

void UseInstalledFiles() {
  // A variable that is set wins over the installed folder, even when its value is empty.
  if (std::getenv("LANERUNNER_DATA_ROOT")) return;
  if (const auto& share = engine::platform::InstalledShareDir())
    engine::Resources::SetDataRoot(*share / "data");
}

// --quiet takes away the stderr sink altogether, so --verbose has no effect beside it; the log
// file is not touched by either.
void OpenLog(const Options& o, const std::string& program) {
  // A player's terminal gets what went wrong; the whole log (every host call, every manager's
  // message) with --verbose, and always in the log file.
  if (!o.quiet)
    engine::Log::AddSink(std::make_shared<engine::StreamSink>(
        stderr, false, o.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning));
  if (!o.logFile.empty()) engine::Log::AddSink(engine::OpenLogFile(o.logFile));
  // Logged after the sinks are in place so that it reaches them. At info level it shows on stderr
  // only with --verbose.
  engine::Log::Info(VersionOfCommit(program));
}

// Takes its own copy of the options because the way back to headless changes them. setUp runs
// between building the session and Run(), early enough to add commands. Only a WindowError leads
// on to a headless run; other exceptions pass through.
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
    // Going on headless would end without the file the user asked for, so the run is refused with
    // the reason why there is no window.
    if (const char* option = WindowOnlyOption(o)) {
      std::cerr << "lanerunner: " << option << " needs a window, and there is " << why << "\n";
      return 2;
    }
    std::cerr << why << ": running headless\n";
    // Run() reads this flag to recognise the demo, so a launch without instructions on a machine
    // with no display plays the demo run.
    o.headless = true;
  }
  Session session(o);
  if (setUp) setUp(session);
  return session.Run();
}

}  // namespace app
