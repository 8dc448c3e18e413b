#pragma once
// The calls authored with a scene on its UI controls (which operation of which behaviour a
// button, toggle, slider, scroll bar or input field calls), found and checked without making
// them. A control bound to an operation its target lacks only logs a line when a player presses
// it; tests and tools use this to find such a binding first. Reads only; main thread.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UIEvent.h"

namespace engine {

struct AuthoredCall {
  const Component* control;  // the button, toggle, slider, scroll bar or input field
  std::string_view event;    // "onClick", "onValueChanged" or "onEndEdit"
  const PersistentCall* call;
};

// The authored calls of every control on the object and on every object below it.
std::vector<AuthoredCall> AuthoredCallsBelow(const GameObject* root);

// Why raising the event would not reach the operation: its target is gone, or the target's class
// has no operation of that name. Empty when the call resolves.
std::string UnresolvedReason(const PersistentCall& call);

}  // namespace engine
