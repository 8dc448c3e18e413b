#pragma once
// The scenario command "type TEXT": the text reaches the input field that has the focus the
// way a keyboard's (or an input method's committed) text does in the window, in one frame.
// Fails the script when no field has the focus. Runs on the main thread, like every command.
namespace engine {
class ScenarioRunner;
void RegisterTypeCommand(ScenarioRunner& runner);
}  // namespace engine
