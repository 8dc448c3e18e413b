// Scenario files as QA and integrators write them, run against the real game headless: every
// line is run or refused with a reason, and every echo is a JSON line. Waits are kept short
// (a long one is a valid scenario, only a slow one), so that each input runs in moments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scenario/ScenarioRunner.h"

namespace {

// Whether a line would run for long: a wait of more than a few seconds or frames.
bool Slow(const std::string& line) {
  engine::ScenarioRunner::Args words;
  try {
    words = engine::ScenarioRunner::Split(line);
  } catch (const engine::ScenarioError&) {
    return false;
  }
  if (words.empty()) return false;
  const std::string& command = words[0];
  if (command != "frames" && command != "seconds" && command != "until" && command != "at")
    return false;
  if (command == "until") {
    // Without a short timeout it waits a minute of game time.
    char* end = nullptr;
    const double timeout = std::strtod(words.back().c_str(), &end);
    return words.size() < 4 || *end != '\0' || !(timeout <= 3);
  }
  for (size_t i = 1; i < words.size(); ++i) {
    char* end = nullptr;
    double v = std::strtod(words[i].c_str(), &end);
    if (command == "at") v -= static_cast<double>(engine::Time::frameCount());
    if (end != words[i].c_str() && !(v <= 200)) return true;
  }
  return false;
}

app::Session& Game() {
  static app::Session* session = [] {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = (std::filesystem::temp_directory_path() / "lanerunner-scenario-fuzz").string();
    auto* s = new app::Session(o);
    engine::SceneManager::LoadScene("menu");
    s->engine().RunFrames(2);
    return s;
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::Session& game = Game();
  std::vector<std::string> lines;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string l; std::getline(in, l);)
    if (!Slow(l)) lines.push_back(l);
  std::ostringstream out;
  {
    engine::ScenarioRunner runner(out);
    game.RegisterCommands(runner);
    runner.RunLines(lines, "fuzz.txt");
  }
  std::istringstream echoed(out.str());
  for (std::string l; std::getline(echoed, l);)
    if (nlohmann::json::parse(l, nullptr, false).is_discarded()) std::abort();
  return 0;
}
