// The quick-game build in a web page: the runtime is the page's (WebQuickGame.h), when the page
// provides one. A runtime profile is the page's stand-in's business (it reads the same profile
// files as the desktop runtime), so the desktop runtime's options are refused here.
#include <emscripten.h>

#include <sstream>
#include <stdexcept>

#include "app/App.h"
#include "app/Inspect.h"
#include "app/QuickGameSetup.h"
#include "content/quickgame/QuickGameContent.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/host/WebQuickGame.h"
#include "engine/scenario/ScenarioRunner.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/CanvasLayout.h"

namespace app {

namespace {
void StoreSavedProgress() {
  EM_ASM({
    if (Module.lanerunnerSync) Module.lanerunnerSync();
  });
}
// Before any store opens: every committed write is copied to the page's database at once.
[[maybe_unused]] const bool kSyncAfterCommits =
    (engine::SettingsStore::SetCommitHook(StoreSavedProgress), true);

// What "print object" adds in a page: where a UI object is on the screen (pixels, origin
// bottom-left), so that the page's tests touch it where a player would.
void DescribeScreenRect(const engine::GameObject& go, nlohmann::json& out) {
  if (auto* rt = dynamic_cast<const engine::RectTransform*>(go.transform())) {
    const auto r = engine::ui::ScreenRect(rt);
    out["screenRect"] = {r.x, r.y, r.width, r.height};
  }
}

// The page's console of scenario commands (lanerunner_command), made on first use.
Session* g_session = nullptr;
std::ostringstream g_commandOutput;
std::unique_ptr<engine::ScenarioRunner> g_commands;
}  // namespace

void SetUpQuickGame(Session& session, const RuntimeChoice& choice) {
  static bool described = (engine::ScenarioRunner::AddObjectDescriber(DescribePicture),
                           engine::ScenarioRunner::AddObjectDescriber(DescribeScreenRect), true);
  (void)described;
  if (!choice.profile.empty())
    throw std::runtime_error(
        "--runtime-profile is the desktop runtime's: in a page the stand-in runtime reads its "
        "profile from the page's address (profile=FILE)");
  std::shared_ptr<engine::WebQuickGameRuntime> runtime;
  if (!choice.none && engine::WebQuickGameRuntime::Available()) {
    runtime = std::make_shared<engine::WebQuickGameRuntime>();
    session.engine().module<engine::WebQuickGameAnswers>();
  }
  engine::QuickGame::SetRuntime(runtime);
  content::RegisterQuickGame();
  g_session = &session;
  // The device identifier was written when the settings opened, before any commit.
  StoreSavedProgress();
}

// The page's frames go on after main has returned, with the runtime: it stays for the page's
// life.
void TearDownQuickGame() {}

}  // namespace app

// For the page: the platform ends a game that asked to leave, and its tests count frames.
extern "C" {
EMSCRIPTEN_KEEPALIVE void lanerunner_quit() {
  if (engine::Engine* e = engine::Engine::current()) e->RequestQuit();
}
// One scenario command (print object NAME, print hash, click OBJECT ...), run between frames as
// a scenario runs it; the JSON lines it wrote, or the error. The returned text lives until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* lanerunner_command(const char* line) {
  static std::string out;
  if (!app::g_session) return (out = "no game session runs").c_str();
  if (!app::g_commands) {
    app::g_commands = std::make_unique<engine::ScenarioRunner>(app::g_commandOutput);
    app::g_session->RegisterCommands(*app::g_commands);
  }
  app::g_commandOutput.str("");
  const bool ok = app::g_commands->RunLine(line ? line : "");
  out = ok ? app::g_commandOutput.str() : "error: " + app::g_commands->lastError();
  return out.c_str();
}
EMSCRIPTEN_KEEPALIVE double lanerunner_frame_count() {
  return engine::Engine::current() ? static_cast<double>(engine::Time::frameCount()) : -1;
}
}
