/*
 * Puts the desktop quick-game runtime under a session and gives scenarios commands to steer it.
 * Setup builds the runtime from a profile, or leaves it null when none is wanted, then hands the
 * same pointer to the engine and to the scenario commands. Teardown takes it away from the engine
 * again.
 */
#include "app/QuickGameSetup.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/App.h"
#include "app/Inspect.h"
#include "content/quickgame/QuickGameContent.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/host/QuickGame.h"
#include "engine/scenario/ScenarioRunner.h"
#include "sim/DesktopQuickGame.h"

namespace app {

namespace {

void RegisterRuntimeCommands(engine::ScenarioRunner& runner,
                             std::shared_ptr<sim::DesktopQuickGame> runtime) {
  using Args = engine::ScenarioRunner::Args;
  // Without a runtime the list is simply empty, whereas changing the profile below is an error.
  RegisterHostCalls(runner, [runtime] {
    std::vector<HostCall> out;
    if (runtime)
      for (auto& c : runtime->TakeCalls()) out.push_back({std::move(c.method), std::move(c.args)});
    return out;
  });
  runner.Register("runtime", "runtime profile FILE", [runtime](const Args& a, const std::string&) {
    if (a.size() != 2 || a[0] != "profile")
      throw engine::ScenarioError("usage: runtime profile FILE");
    if (!runtime) throw engine::ScenarioError("there is no quick-game runtime (--runtime none)");
    try {
      runtime->SetProfile(sim::QuickGameProfile::Load(a[1]));
    } catch (const std::exception& e) {
      throw engine::ScenarioError(e.what());
    }
    return nlohmann::json{{"profile", a[1]}};
  });
  // The native ads' pictures come over the network, which keeps real time however fast the
  // frames of a headless run go: this waits for a log line in real time.
  auto mark = std::make_shared<size_t>(0);
  runner.Register(
      "until-log", "until-log TEXT", [&runner, mark](const Args&, const std::string& rest) {
        if (rest.empty()) throw engine::ScenarioError("usage: until-log TEXT");
        constexpr double kRealSeconds = 20;
        auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kRealSeconds);
        // The search starts at the mark, and a match moves the mark just past it: found at 12, the
        // next search starts at 13. Repeating the command thus waits for a further line. The mark
        // starts at 0, so lines logged before the first use count too.
        size_t found = 0;
        std::string matched;
        while (!runner.log().Contains(rest, *mark, &found, &matched)) {
          if (std::chrono::steady_clock::now() > giveUp)
            throw engine::ScenarioError("no log line contains \"" + rest + "\" after " +
                                        std::to_string(int(kRealSeconds)) + " s of real time");
          // Frames keep running during the wait, so the game can take in what arrives and log it.
          runner.StepFrame();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        *mark = found + 1;
        return nlohmann::json{{"matched", matched}};
      });
}

}  // namespace

void SetUpQuickGame(Session& session, const RuntimeChoice& choice) {
  // A static's initialiser runs once in a process, so a second session does not add the describer
  // again.
  static bool described = (engine::ScenarioRunner::AddObjectDescriber(DescribePicture), true);
  (void)described;
  std::shared_ptr<sim::DesktopQuickGame> runtime;
  if (!choice.none) {
    runtime = std::make_shared<sim::DesktopQuickGame>(sim::QuickGameProfile::Load(
        choice.profile.empty() ? engine::Resources::dataRoot() / "quickgame-default.json"
                               : std::filesystem::path(choice.profile)));
    // Asking for ads in the log wins over having a window; a headless session never shows them.
    runtime->ShowAdsInWindow(session.window() && !choice.adsInLog);
    session.engine().module<sim::DesktopQuickGameClock>().SetRuntime(runtime);
  }
  // Also set when null, so the engine then has no runtime at all.
  engine::QuickGame::SetRuntime(runtime);
  content::RegisterQuickGame();
  session.AddCommands(
      [runtime](engine::ScenarioRunner& runner) { RegisterRuntimeCommands(runner, runtime); });
}

// The entry point calls this after a failed session as well. Closures that still share the runtime
// keep it alive until they go.
void TearDownQuickGame() { engine::QuickGame::SetRuntime(nullptr); }

}  // namespace app
