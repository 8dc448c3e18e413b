/*
 * Feeds script text into the engine's input queue as one text-input event and runs a single frame
 * to deliver it.
 */
#include "engine/scenario/TypeCommand.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/scenario/ScenarioRunner.h"

namespace engine {

void RegisterTypeCommand(ScenarioRunner& runner) {
  runner.Register("type", "type TEXT",
                  [&runner](const ScenarioRunner::Args& a, const std::string& rest) {
                    if (a.empty()) throw ScenarioError("usage: type TEXT");
                    // A text wholly in quotes is unquoted; otherwise the rest of the line is typed
                    // as written.
                    const std::string text = a.size() == 1 ? a[0] : rest;
                    InputState& in = Engine::Get().input();
                    // Checked before anything is queued, so a failing command leaves no event
                    // behind for a later frame.
                    if (!in.textInputRequested())
                      throw ScenarioError("type: no input field has the focus (click one first)");
                    InputEvent e{InputEvent::Kind::TextInput};
                    e.text = text;
                    in.Queue(e);
                    // The event is queued before this frame, so the script's next command runs
                    // after the frame has had it.
                    runner.StepFrame();
                    return nlohmann::json{{"typed", text}, {"frame", Time::frameCount()}};
                  });
}

}  // namespace engine
