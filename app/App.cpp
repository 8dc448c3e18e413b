/*
 * Sets up one run of the game from its parsed options, drives it and takes it down again. The
 * constructor opens the settings before it creates the engine, then attaches clock, window, host
 * and helper modules; Run() loads the script if there is one, opens the first scene and steps
 * frames through the window or straight through the engine. The scenario commands act on those
 * same objects. Store, clock and host activity are set through static calls and not held by the
 * session, so the destructor has to hand them back in order. Run() returns a process status: 2
 * when an option or scene cannot be used, 1 when a script, screenshot or demo fails.
 */
#include "app/App.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Inspect.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/codec/Codec.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/SdlMixerBackend.h"
#include "engine/platform/WindowApp.h"
#include "engine/scenario/InputRecorder.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/store/DataDir.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsAutosave.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Interaction.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "mail/MailSettings.h"
#include "sim/AdOverlay.h"
#include "sim/Autopilot.h"
#include "sim/DesktopHost.h"
#include "sim/JavaHost.h"
#include "sim/Swipe.h"

namespace app {

std::string DefaultScene() { return "start"; }

// Splits at the first x or X and reads each side as a whole number, so "1280x720" gives 1280 and
// 720. The outputs are written only after every check has passed, so a refused text leaves the
// caller's width and height as they were.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  auto r1 = std::from_chars(text.data(), text.data() + x, w);
  auto r2 = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  // The error code catches an empty side ("1280x") and a number too big for int. The pointer test
  // catches what is left over: "1280x720x2" stops at the second x, before the end of the text.
  if (r1.ec != std::errc() || r1.ptr != text.data() + x) return false;
  if (r2.ec != std::errc() || r2.ptr != text.data() + text.size()) return false;
  // Both limits are inclusive. from_chars accepts a minus sign, so this is also what turns away
  // "-5x720".
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

std::filesystem::path DataDir(const Options& o) {
  return o.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(o.dataDir);
}

// A lock that was not taken does not stop the opening. A tool gets the reason in gameRunning and
// has to look at it before writing; a game only logs a warning and goes on. The caller must keep
// the returned struct, because the lock lives in it.
OpenedSettings OpenSettings(const Options& o, engine::SessionLock::Holder holder) {
  using Holder = engine::SessionLock::Holder;
  const std::filesystem::path dir = DataDir(o);
  OpenedSettings opened;
  // Before the values are read: a game that starts while a tool changes them waits for it.
  opened.lock = std::make_unique<engine::SessionLock>(dir, holder);
  if (!opened.lock->taken()) {
    if (holder == Holder::Tool)
      opened.gameRunning = fmt::format(
          "the game is running on {} and would write its own values over the change; close "
          "the game first",
          dir.string());
    else
      engine::Log::Warning(fmt::format(
          "settings: another copy of the game is running on {}; what one of them saves, the "
          "other may write over",
          dir.string()));
  }
  auto store =
      std::shared_ptr<engine::SettingsStore>(engine::SettingsStore::Open(dir / "prefs.sqlite3"));
  // An id given in the options is used as it stands: the folder is not asked for one, and
  // deviceIdProblem stays empty.
  std::string id = o.deviceId;
  if (id.empty()) {
    engine::DeviceId device = engine::LoadOrCreateDeviceId(dir);
    id = std::move(device.id);
    opened.deviceIdProblem = std::move(device.problem);
  }
  // Only a game changes over to memory; a tool finds the problem text in the result and decides
  // for itself. This has to come before SetStore, which moves the store away.
  if (holder == Holder::Game && !opened.deviceIdProblem.empty())
    store->KeepInMemory("the device id cannot be kept (" + opened.deviceIdProblem +
                        "), so what is saved now would not be found again");
  engine::PlayerPrefs::SetStore(std::move(store));
  engine::SystemInfo::SetDeviceUniqueIdentifier(std::move(id));
  return opened;
}

// Starts from the defaults on each call, so a setting the options leave empty keeps the build's
// value. A port of 0 counts as not given. The trace flag is copied either way, so it is on only
// when asked for.
void ApplyMailOptions(const Options& o) {
  MailSettings mail = MailSettings::Defaults();
  if (!o.smtpHost.empty()) mail.smtpHost = o.smtpHost;
  if (o.smtpPort > 0) mail.smtpPort = o.smtpPort;
  if (!o.smtpCaBundle.empty()) mail.caBundle = o.smtpCaBundle;
  mail.trace = o.smtpTrace;
  MailSettings::Set(std::move(mail));
}

namespace {
// What "print object" adds for the UI: texts, fills and colours, whether a control can be used
// and whether it is drawn with the disabled look.
void DescribeUi(const engine::GameObject& go, nlohmann::json& out) {
  auto color = [](engine::Color c) { return nlohmann::json{c.r, c.g, c.b, c.a}; };
  if (auto* s = go.GetComponent<engine::Selectable>()) out["interactable"] = s->IsInteractable();
  // There is no stored "dimmed" state to read: any tint other than plain white counts as the
  // disabled look.
  if (go.GetComponent<engine::Graphic>())
    out["dimmed"] = engine::ui::DisabledTint(go) != engine::Color::White();
  if (auto* t = go.GetComponent<engine::Text>()) {
    out["text"] = t->text();
    out["color"] = color(t->color());
  }
  if (auto* i = go.GetComponent<engine::Image>()) {
    out["fill"] = i->fillAmount();
    // An object with both a Text and an Image reports the text's colour, which is already in place
    // here; the image then adds only its fill.
    if (!out.contains("color")) out["color"] = color(i->color());
  }
  if (auto* b = go.GetComponent<engine::Scrollbar>()) out["size"] = b->size();
  if (auto* t = go.GetComponent<engine::Toggle>()) out["isOn"] = t->isOn();
  if (auto* f = go.GetComponent<engine::InputField>())
    out["input"] = {
        {"text", f->text()}, {"focused", f->isFocused()}, {"composition", f->composition()}};
}

// With --clock the local clock starts at the given time and runs on with the engine's real
// time, which headless is the virtual clock: a launch then reads the same times on every run.
class RunningLocalClock : public engine::EngineModule {
 public:
  // Before the host messages and the behaviours, so the whole frame reads one time.
  void AfterInput() override {
    // Whole seconds only. With real time at 0.98 and then 1.01 the floor goes from 0 to 1, and the
    // clock moves one second in that second frame. Taking the difference from the running total
    // means the cut-off fractions never add up to a drift.
    auto elapsed = std::chrono::seconds{
        static_cast<long long>(std::floor(engine::Time::realtimeSinceStartup()))};
    // A clock a scenario gave back to the device runs as the device's does.
    if (elapsed > moved_ && engine::Clock::isSet()) engine::Clock::Advance(elapsed - moved_);
    // Kept up to date even while the device's clock is in use, so a clock set again later does not
    // jump forward by the seconds that passed in between.
    moved_ = elapsed;
  }
  int order() const override { return -1000; }

 private:
  // Seconds of real time already dealt with, whether or not the clock was moved by them.
  std::chrono::seconds moved_{0};
};
}  // namespace

// The host object is made before the engine but connected to it only further down, once the
// engine's modules can be asked for. The content is registered last.
Session::Session(const Options& o, bool window) : options_(o) {
  // One process can build two sessions, as Play does when the window fails. The static's
  // initialiser runs once, so the describer is not added a second time.
  static bool described = (engine::ScenarioRunner::AddObjectDescriber(DescribeUi), true);
  (void)described;
  settings_ = OpenSettings(o, engine::SessionLock::Holder::Game);
  ApplyMailOptions(o);
  // At most one of host_ and javaHost_ gets filled, and with noHost neither. Later code tells from
  // the null pointers which kind of host is in use.
  if (!o.noHost) {
    std::filesystem::path profile = o.hostProfile.empty()
                                        ? engine::Resources::dataRoot() / "host-default.json"
                                        : std::filesystem::path(o.hostProfile);
    if (o.javaHost)
      javaHost_ = sim::JavaHost::Start(profile);
    else
      host_ = std::make_shared<sim::DesktopHost>(sim::HostProfile::Load(profile));
  }
  engine::EngineConfig config;
  config.screenWidth = o.width;
  config.screenHeight = o.height;
  config.seed = o.seed;
  engine_ = std::make_unique<engine::Engine>(config);
  if (o.clock) {
    engine::Clock::Set(*o.clock);
    // The module is asked for only with --clock. Without it nothing here moves the clock on, and
    // one that a scenario sets stands still.
    engine_->module<RunningLocalClock>();
  }
  if (window) {
    engine::platform::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    // When this throws, the constructor has not finished and ~Session does not run. The members
    // built so far are still destroyed, the settings lock among them, so a headless session can
    // then take the same folder.
    window_ = std::make_unique<engine::platform::WindowApp>(*engine_, w);
    engine_->module<engine::AudioSystem>().SetBackend(
        std::make_unique<engine::platform::SdlMixerBackend>());
    // A scenario must play the same way in a window as headless, and so must a recording when
    // it is played back: both run on the virtual clock, whose frames are shown at its own rate.
    const bool virtualClock = !o.script.empty() || !o.record.empty();
    if (virtualClock) engine_->UseRealClock(false);
    // A rate from the options wins, 0 included. Otherwise a run on the virtual clock shows one
    // frame per frameSeconds: with frames of 1/60 s that is 60. lround is needed because the
    // quotient may land just under 60, which a plain cast would cut to 59.
    if (o.fps >= 0)
      window_->SetFrameRate(o.fps);
    else if (virtualClock)
      window_->SetFrameRate(static_cast<int>(std::lround(1 / config.frameSeconds)));
  }
  // host_ is null with --host none or the Java host, so this also clears whatever activity was set
  // before.
  engine::HostBridge::SetActivity(host_);
  if (javaHost_) {
    // The Java host shows no ads in the window: they go to the log only.
    engine::HostBridge::SetActivity(javaHost_->activity());
    engine_->module<sim::JavaHostClock>().SetHost(javaHost_);
  }
  if (host_) {
    engine_->module<sim::DesktopHostClock>().SetHost(host_);
    // A scenario or a recording plays the same without a window, where ads cannot be
    // watched or skipped.
    host_->ShowAdsInWindow(window_ && !o.hostAdsInLog && o.script.empty() && o.record.empty());
  }
  engine_->module<sim::Autopilot>().SetEnabled(o.autoplay);
  engine_->module<engine::SettingsAutosave>();
  // Played at a desk: the keyboard swipes too. Not under a scenario, which must play the same
  // in a window as headless.
  if (window_ && o.script.empty()) engine_->module<sim::KeyboardSwipes>();
  content::RegisterAll();
}

// Takes things down in reverse order of dependence: the recorder needs the engine's input, the
// runner's commands use window and engine, and the window was built on the engine. The preferences
// are saved after the engine is gone, and only then is the lock given up.
Session::~Session() {
  if (recorder_) {
    // The observer calls into recorder_, so it is unhooked before the recording is closed.
    engine_->input().SetObserver(nullptr);
    recorder_->Finish(engine::Time::frameCount());
  }
  runner_.reset();
  window_.reset();
  engine_.reset();
  if (options_.clock) engine::Clock::UseDeviceClock();
  engine::HostBridge::SetActivity(nullptr);
  engine::PlayerPrefs::Save();
  // Once saved, the folder is free for tools (and a game started meanwhile).
  settings_.lock.reset();
}

// The commands capture this session, and "click" the runner as well, so a runner must not be used
// after the session is gone. A command reports failure by throwing ScenarioError and success by
// the JSON it returns.
void Session::RegisterCommands(engine::ScenarioRunner& runner) {
  using Args = engine::ScenarioRunner::Args;
  RegisterHostCalls(runner, [this] {
    // Both hosts hand over the same Call type, so one loop converts either list. Without a host
    // the result is empty.
    std::vector<sim::DesktopHost::Call> taken;
    if (host_) taken = host_->TakeCalls();
    if (javaHost_) taken = javaHost_->TakeCalls();
    std::vector<HostCall> out;
    for (auto& c : taken) out.push_back({std::move(c.method), std::move(c.args)});
    return out;
  });
  runner.Register("host", "host profile FILE", [this](const Args& a, const std::string&) {
    // The arguments do not include the command's own name: for "host profile FILE" a[0] is
    // "profile" and a[1] the file.
    if (a.size() != 2 || a[0] != "profile") throw engine::ScenarioError("usage: host profile FILE");
    if (!host_ && !javaHost_)
      throw engine::ScenarioError("there is no host activity (--host none)");
    try {
      if (javaHost_)
        javaHost_->LoadProfile(a[1]);
      else
        host_->SetProfile(sim::HostProfile::Load(a[1]));
    } catch (const std::exception& e) {
      // Whatever went wrong with the profile is turned into a ScenarioError, so it counts as a
      // failed command like the others.
      throw engine::ScenarioError(e.what());
    }
    return nlohmann::json{{"profile", a[1]}};
  });
  runner.Register("click", "click OBJECT", [&runner](const Args& a, const std::string&) {
    if (a.size() != 1) throw engine::ScenarioError("usage: click OBJECT");
    engine::GameObject* target = engine::GameObject::Find(a[0]);
    // Click answers with the reason for a refusal, and with an empty string when it went through.
    // It works on the object itself, where "tap" sends pointer events through the input queue.
    std::string refused = engine::ui::Click(target);
    if (!refused.empty()) throw engine::ScenarioError("click " + a[0] + ": " + refused);
    // One frame is run so that the game can react before the next command looks at it.
    runner.StepFrame();
    return nlohmann::json{{"clicked", a[0]}};
  });
  // A finger on the object as a person's would be: pressed at its centre on the screen and
  // lifted there, or DX, DY pixels away after a move (a swipe). Whatever lies on top takes it.
  runner.Register("tap", "tap OBJECT [DX DY]", [this](const Args& a, const std::string&) {
    if (a.size() != 1 && a.size() != 3) throw engine::ScenarioError("usage: tap OBJECT [DX DY]");
    engine::GameObject* target = engine::GameObject::Find(a[0]);
    if (!target) throw engine::ScenarioError("tap " + a[0] + ": no active object of that name");
    // The type of the transform tells whether the object has a rectangle on the screen to press at
    // all.
    auto* rect = dynamic_cast<engine::RectTransform*>(target->transform());
    if (!rect) throw engine::ScenarioError("tap " + a[0] + ": not on a canvas");
    const engine::Vector2 at = engine::ui::ScreenRect(rect).center();
    engine::Vector2 to = at;
    if (a.size() == 3) {
      const std::optional<float> dx = engine::codec::ParseFloat(a[1]),
                                 dy = engine::codec::ParseFloat(a[2]);
      if (!dx || !dy) throw engine::ScenarioError("tap: DX and DY are numbers of pixels");
      to += engine::Vector2{*dx, *dy};
    }
    // Each event gets a frame of its own, so the game sees the finger down before it is lifted.
    // With the centre at (640, 360), "tap X 0 -80" presses there, moves to (640, 280) and lifts
    // there, in three frames. A plain tap, or one with DX and DY both 0, skips the move and takes
    // two.
    auto& input = engine_->input();
    input.Queue({engine::InputEvent::Kind::PointerDown, at});
    engine_->Step();
    if (to != at) {
      input.Queue({engine::InputEvent::Kind::PointerMove, to});
      engine_->Step();
    }
    input.Queue({engine::InputEvent::Kind::PointerUp, to});
    engine_->Step();
    // "at" is the point that was pressed, also for a swipe.
    return nlohmann::json{{"tapped", a[0]}, {"at", {at.x, at.y}}};
  });
  runner.Register("screenshot", "screenshot FILE", [this](const Args& a, const std::string&) {
    if (a.size() != 1) throw engine::ScenarioError("usage: screenshot FILE");
    if (!window_)
      throw engine::ScenarioError("screenshots need the window (run without --headless)");
    std::string error;
    if (!window_->SaveScreenshot(a[0], &error)) throw engine::ScenarioError(error);
    return nlohmann::json{{"screenshot", a[0]}};
  });
  runner.Register("app", "app background|foreground", [this](const Args& a, const std::string&) {
    if (a.size() != 1 || (a[0] != "background" && a[0] != "foreground"))
      throw engine::ScenarioError("usage: app background|foreground");
    if (!window_)
      throw engine::ScenarioError("the app's life cycle needs the window (run without --headless)");
    // The pushed events take effect when the window handles them, so a frame is run before the
    // paused state is read back.
    if (!engine::platform::WindowApp::PushLifecycle(a[0] == "background"))
      throw engine::ScenarioError("SDL did not take the events");
    window_->RunFrame();
    return nlohmann::json{{"app", a[0]}, {"paused", engine_->applicationPaused()}};
  });
  runner.Register("autoplay", "autoplay on|off", [this](const Args& a, const std::string&) {
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off"))
      throw engine::ScenarioError("usage: autoplay on|off");
    engine_->module<sim::Autopilot>().SetEnabled(a[0] == "on");
    return nlohmann::json{{"autoplay", a[0]}};
  });
  runner.Register(
      "clock", "clock set YYYY-MM-DDTHH:MM:SS | clock advance DURATION | clock device",
      [](const Args& a, const std::string&) {
        const char* usage =
            "usage: clock set YYYY-MM-DDTHH:MM:SS | clock advance 90s|2m|1h|1d | clock device";
        // Each form is matched together with its number of words, so "clock device now" ends in
        // the usage message and is not half obeyed.
        if (a.size() == 2 && a[0] == "set") {
          auto at = engine::ParseDateTime(a[1]);
          if (!at)
            throw engine::ScenarioError("clock set: \"" + a[1] + "\" is no date and time; " +
                                        usage);
          engine::Clock::Set(*at);
        } else if (a.size() == 2 && a[0] == "advance") {
          auto by = engine::ParseDuration(a[1]);
          if (!by)
            throw engine::ScenarioError("clock advance: \"" + a[1] + "\" is no duration; " + usage);
          engine::Clock::Advance(*by);
        } else if (a.size() == 1 && a[0] == "device") {
          engine::Clock::UseDeviceClock();
        } else {
          throw engine::ScenarioError(usage);
        }
        // All three forms answer with the time now in force, which lets a scenario's output show
        // what an advance led to.
        return nlohmann::json{{"now", engine::FormatDateTime(engine::Clock::Now())}};
      });
  // "start SCENE": the first scene, instead of the default or --scene.
  runner.Register("start", "start SCENE", [this](const Args& a, const std::string&) {
    if (a.size() != 1) throw engine::ScenarioError("usage: start SCENE");
    // FirstScene reads startScene_ when the first scene is opened, so a later change would have no
    // effect and is refused.
    if (engine::Time::frameCount() > 0)
      throw engine::ScenarioError(
          "start SCENE belongs at the top of the scenario, before any frame");
    if (!engine::SceneManager::Has(a[0]))
      throw engine::ScenarioError("no scene named \"" + a[0] + "\"");
    startScene_ = a[0];
    return nlohmann::json{{"scene", a[0]}};
  });
  // Saved values and player state become part of the state hash, so two runs that differ only
  // there no longer count as equal.
  runner.AddHashPart("prefs", [] { return DumpPrefs().dump(); });
  runner.AddHashPart("player", [] { return DescribePlayer().dump(); });
  // The ad overlay is left out, so a run that shows it can still match one that does not.
  runner.SkipInHash(sim::AdOverlay::kRootName);
  RegisterInspectCommands(runner);
  for (const auto& more : moreCommands_) more(runner);
}

// The list is read when RegisterCommands runs, which for a script is inside Run(). Commands added
// after that do not reach the script; Play's setUp comes early enough.
void Session::AddCommands(std::function<void(engine::ScenarioRunner&)> more) {
  moreCommands_.push_back(std::move(more));
}

// The scenario's "start" line beats --scene, which beats the built-in choice. So --headless alone
// opens "main" for the demo, while --headless --frames 10 opens the default scene.
std::string Session::FirstScene(bool demo) const {
  if (!startScene_.empty()) return startScene_;
  if (!options_.scene.empty()) return options_.scene;
  return demo ? "main" : DefaultScene();
}

bool Session::LoadScript() {
  runner_ = std::make_unique<engine::ScenarioRunner>(std::cout);
  // In the window every frame of the scenario is a whole frame of the window: its events
  // handled, the frame presented and paced, as a session without a script has them.
  if (window_) runner_->SetFrameRunner([this] { return window_->RunScriptedFrame(); });
  // The commands must be known before the scenario is loaded and its opening lines are run.
  RegisterCommands(*runner_);
  // RunSetup is tried only after a good Load, and lastError() serves for both. The five names are
  // the commands StartRecording can write at the head of a recording, so the two lists have to
  // stay in step.
  if (runner_->Load(options_.script) &&
      runner_->RunSetup({"seed", "clock", "host", "screen", "start"}))
    return true;
  std::cerr << "lanerunner: scenario failed: " << runner_->lastError() << "\n";
  return false;
}

// The opening lines put back what the session began with: seed, time, host, screen size and scene.
// Each must be a command that LoadScript runs before the first frame.
bool Session::StartRecording() {
  std::vector<std::string> opening = {
      "# What a player did in the window, frame by frame. Play it back with",
      "#   lanerunner --headless --script THIS-FILE",
      "# and it ends on the same state hash as the session did.",
      "# Recorded by " + VersionOfCommit("lanerunner") + ".",
      fmt::format("seed {}", options_.seed),
  };
  // With --clock the date runs on with the game's clock, and does so again when played back
  // with the same option; else it stands still at the start, as a scenario's "clock set" does.
  if (options_.clock)
    opening.push_back(fmt::format("# the clock ran from --clock {0}: play it back with --clock {0}",
                                  engine::FormatDateTime(*options_.clock)));
  else
    opening.push_back(fmt::format("clock set {}", engine::FormatDateTime(engine::Clock::Now())));
  if (!host_)
    opening.push_back("# recorded without a host activity: play it back with --host none");
  else if (!options_.hostProfile.empty())
    opening.push_back(fmt::format("host profile \"{}\"",
                                  std::filesystem::absolute(options_.hostProfile).string()));
  // The size the screen has now, which is not necessarily the one the options asked for.
  opening.push_back(fmt::format("screen {}x{}", engine::Screen::width(), engine::Screen::height()));
  // The same choice RunWindow makes when it opens the scene; a window session is never the demo.
  opening.push_back(fmt::format("start {}", FirstScene(false)));
  std::string error;
  recorder_ = engine::InputRecorder::Start(options_.record, opening, error);
  if (!recorder_) {
    std::cerr << "lanerunner: " << error << "\n";
    return false;
  }
  if (!options_.clock) engine::Clock::Set(engine::Clock::Now());
  // The + 1 files the event under the next frame to be counted: with 41 frames done, it is
  // recorded for frame 42.
  engine_->input().SetObserver(
      [this](const engine::InputEvent& e) { recorder_->Event(e, engine::Time::frameCount() + 1); });
  return true;
}

// Steers for the first half of the time only and leaves the other half for the run to end. With
// 600 seconds the steering stops at 300 and the wait is given up at 600.
bool Session::PlayDemoRun(double maxSeconds) {
  engine_->module<sim::Autopilot>().SteerUntil(engine::Time::time() + maxSeconds / 2);
  double end = engine::Time::time() + maxSeconds;
  engine::GameObject* over = nullptr;
  while (engine::Time::time() < end && !engine_->quitRequested()) {
    engine_->Step();
    // Find looks among active objects, so a hit means the panel has been switched on. A quit
    // request ends the loop with no panel found, which counts as failure.
    over = engine::GameObject::Find("GameOverPanel");
    if (over) break;
  }
  if (!over) return false;
  // A missing object or text gives an empty string, so the output keeps its three lines in the
  // same order.
  auto text = [](const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : std::string();
  };
  std::cout << text("goCoin") << "\n" << text("goScore") << "\n" << text("goBScore") << "\n";
  return true;
}

// Needs window_. Run() has already refused --screenshot without one, and Finish is reached only
// from RunWindow.
bool Session::Screenshot(const std::string& path) {
  std::string error;
  if (window_->SaveScreenshot(path, &error)) return true;
  std::cerr << "lanerunner: screenshot " << path << ": " << error << "\n";
  return false;
}

// Has is asked first so that a wrong name ends in a message and not in a load. The scene itself
// comes up in the next frame, which the caller must run.
bool Session::OpenScene(const std::string& scene) {
  if (!engine::SceneManager::Has(scene)) {
    std::cerr << "lanerunner: no scene named \"" << scene << "\"\n";
    return false;
  }
  engine::SceneManager::LoadScene(scene);
  return true;
}

// Goes on after the opening lines that LoadScript has already run, so LoadScript must have
// succeeded first.
bool Session::RunScript() {
  if (runner_->RunRest()) return true;
  std::cerr << "lanerunner: scenario failed: " << runner_->lastError() << "\n";
  return false;
}

int Session::RunWindow() {
  // Recording begins before the scene is opened, so the loading frame belongs to it.
  if (!options_.record.empty() && !StartRecording()) return 2;
  if (!OpenScene(FirstScene(false))) return 2;
  // Loading the scene takes the first frame; --frames and --seconds count it.
  if (options_.script.empty() && options_.frames == 0) return Finish();
  // In the window the script alone decides how long the run lasts: --frames and --seconds are not
  // read on this path.
  if (!options_.script.empty()) {
    if (!window_->RunScriptedFrame()) {
      std::cerr << "lanerunner: the window was closed\n";
      return 1;
    }
    if (!RunScript()) return 1;
    return Finish();
  }
  window_->RunFrame(!recorder_);
  if (options_.frames >= 0) {
    // One frame has been run above, so --frames 600 leaves 599.
    window_->Run(options_.frames - 1);
  } else if (options_.seconds >= 0) {
    // The time is tested before each frame, and a closed window ends the loop as well.
    while (engine::Time::time() < options_.seconds && window_->RunFrame()) {
    }
  } else {
    window_->Run();  // until the player closes the window or the host quits
  }
  return Finish();
}

int Session::Finish() {
  if (!options_.screenshot.empty() && !Screenshot(options_.screenshot)) return 1;
  return 0;
}

int Session::Run() {
  for (const auto& [option, value] :
       {std::pair{"--screenshot", options_.screenshot}, std::pair{"--record", options_.record}}) {
    if (!window_ && !value.empty()) {
      std::cerr << "lanerunner: " << option
                << " needs the window, and --headless runs without one\n";
      return 2;
    }
  }
  // The script is loaded before the scene is opened, because its "start" line may choose that
  // scene.
  if (!options_.script.empty() && !LoadScript()) return 1;
  if (window_) return RunWindow();
  // A headless run without instructions is the demo: the stand-in player's run to game over.
  bool demo =
      options_.headless && options_.script.empty() && options_.frames < 0 && options_.seconds < 0;
  if (!OpenScene(FirstScene(demo))) return 2;
  // Loading the scene takes the first frame; --frames and --seconds count it.
  const bool script = !options_.script.empty();
  if (script || options_.frames != 0) engine_->Step();
  if (script && !RunScript()) return 1;
  // After a script the frames come on top: --frames 100 runs 100 more. Without one the loading
  // frame counts, and 99 are left.
  if (options_.frames >= 0) engine_->RunFrames(script ? options_.frames : options_.frames - 1);
  // The limit covers the whole run: with --seconds 5 and 2 seconds already played, 3 more are run.
  if (options_.seconds >= 0) engine_->RunGameSeconds(options_.seconds - engine::Time::time());
  if (demo && !PlayDemoRun(600)) {
    std::cerr << "lanerunner: the demo run did not end within its time\n";
    return 1;
  }
  engine::Log::Info(fmt::format("ran {} frames, {:g} s of game time", engine::Time::frameCount(),
                                engine::Time::time()));
  return 0;
}

}  // namespace app
