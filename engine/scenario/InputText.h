#pragma once
// Input events as scenario words, both ways: what a recording writes and "at FRAME ..." reads.
//   press X Y | move X Y | release X Y          the primary pointer, pixels from the lower left
//   touch down|move|up FINGER X Y              a further finger
//   key NAME down|up|repeat                   repeat: a held key's auto-repeat
//   text "TEXT"                                typed text (an input method's committed text)
//   compose CARET SELECTED "TEXT"              an input method's composition so far
// Positions are written so that they read back bit for bit; texts in quotes with \" and \\.
// Pure functions, any thread.
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

std::string EventText(const InputEvent& event);
// Throws ScenarioError, with the forms above, when the words are no event.
InputEvent ParseEventText(const std::vector<std::string>& words);

}  // namespace engine
