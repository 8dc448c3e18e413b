#pragma once
// How the engine calls into components: every step and every operation called by name runs under
// Guard, which logs an escaping error with the class and the step and lets the frame go on. For the
// engine's own sources; main thread.
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine::detail {

// Runs one callback of a component. An error escaping it is logged and the frame goes on,
// the way the engine the game was written for treats script errors.
template <class F>
void Guard(const Component* c, std::string_view step, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    Log::Error(std::string(c ? c->className() : std::string_view("?")) + "." + std::string(step) +
               ": " + ex.what());
  } catch (...) {
    Log::Error(std::string(c ? c->className() : std::string_view("?")) + "." + std::string(step) +
               ": unknown error");
  }
}

// Calls an operation of a behaviour under Guard, with the text when one is given (the empty text
// for an operation that takes one when none is), and starts the routine it returns.
RoutineHandle CallOperation(Behaviour& b, const Operation& op, std::string_view name,
                            const std::string* text);

}  // namespace engine::detail
