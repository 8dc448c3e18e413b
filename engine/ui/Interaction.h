#pragma once
// What the scenario runner and tests do to the UI in place of a person: each action either
// happens as a person's would, or is refused with the reason a person could not do it.
// Called between frames by the scenario runner and tests, on the main thread.
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {

// Taps the object: press, release and click go to the pointer handlers that a real tap on it
// would reach (its own, or the nearest ancestor's). Returns "" when the tap was delivered, else
// why not: the object is missing, inactive in the hierarchy, hidden by a disabled canvas,
// nothing on or above it takes a click, or the control that would take it is not interactable.
std::string Click(GameObject* target);

// Focuses the input field on the object, replaces its text (onValueChanged) and ends the edit
// (onEndEdit), as typing and confirming would. Returns "" when done, else why not.
std::string EnterText(GameObject* target, const std::string& text);

}  // namespace engine::ui
