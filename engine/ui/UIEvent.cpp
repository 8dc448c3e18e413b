/*
 * Carries out the authored calls of UI events: each is resolved to an operation on its target by
 * name, then run with the text its argument kind selects. Failures to resolve end in the log.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine::detail {

const Operation* ResolvePersistentCall(const PersistentCall& call, std::string* why) {
  Behaviour* target = call.target.get();
  if (!target) {
    *why = "the target of " + call.operation + " is gone";
    return nullptr;
  }
  // The lookup depends on whether text is passed, not only on the name.
  const bool withText = call.argument != PersistentCall::Argument::None;
  const Operation* op = target->operations().Find(call.operation, withText);
  if (!op)
    *why = std::string(target->className()) + " on \"" + target->name() + "\" has no operation " +
           call.operation;
  return op;
}

void InvokePersistentCall(const PersistentCall& call, const std::string* eventText) {
  std::string why;
  const Operation* op = ResolvePersistentCall(call, &why);
  if (!op) {
    // A live target lacking the operation is an error; a vanished target is only a warning.
    if (call.target)
      Log::Error("UI event: " + why);
    else
      Log::Warning("UI event: " + why + "; the call is skipped");
    return;
  }
  // Stays null for Argument::None.
  const std::string* text = nullptr;
  if (call.argument == PersistentCall::Argument::Fixed) text = &call.text;
  if (call.argument == PersistentCall::Argument::Dynamic) text = eventText;
  CallOperation(*call.target.get(), *op, call.operation, text);
}

void LogListenerFailure(std::string_view reason) {
  Log::Error("UI event listener failed: " + std::string(reason));
}

uint64_t NextListenerId() {
  // Pre-increment makes the first id 1, so it differs from an Entry's initial 0.
  static std::atomic<uint64_t> next{0};
  return ++next;
}

}  // namespace engine::detail
