#pragma once
// What QA and host integrators read and change from outside the game: the saved progress and
// the player's state.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class ScenarioRunner;
}  // namespace engine

namespace app {

// Every catalogue key that exists, decrypted; a value that does not read back is shown as
// {"damaged": <stored text>}, its bytes that are not UTF-8 as \xHH.
nlohmann::ordered_json DumpPrefs();
// The player's shared state.
nlohmann::ordered_json DescribePlayer();
void RegisterInspectCommands(engine::ScenarioRunner& runner);
// What "print object" adds in the quick-game build for the native ad's pictures: whether an
// image has one, and its size.
void DescribePicture(const engine::GameObject& go, nlohmann::json& out);
// "host-calls [LABEL]": registers the command that lists the calls the host received since the
// last one, with the label the scenario names the list by.
struct HostCall {
  std::string method;
  std::vector<std::string> args;
};
void RegisterHostCalls(engine::ScenarioRunner& runner, std::function<std::vector<HostCall>()> take);

struct OpenedSettings;

// "prefs get KEY", "prefs set KEY VALUE", "prefs dump", "prefs delete KEY" on the store the
// settings are open on; prints the result and returns the exit status. A change that `opened`
// says would not last is refused with the reason.
int RunPrefs(const std::string& action, const std::vector<std::string>& args,
             const OpenedSettings& opened);

}  // namespace app
