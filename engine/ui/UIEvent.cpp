#include "engine/ui/UIEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine::detail {

void InvokePersistentCall(const PersistentCall& call, const std::string* eventText) {
  Behaviour* target = call.target.get();
  if (!target) {
    Log::Warning("UI event: the target of " + call.operation + " is gone; the call is skipped");
    return;
  }
  const std::string* text = nullptr;
  if (call.argument == PersistentCall::Argument::Fixed) text = &call.text;
  if (call.argument == PersistentCall::Argument::Dynamic) text = eventText;
  const Operation* op = target->operations().Find(call.operation, text != nullptr);
  if (!op) {
    Log::Error("UI event: " + std::string(target->className()) + " on \"" + target->name() +
               "\" has no operation " + call.operation);
    return;
  }
  CallOperation(*target, *op, call.operation, text);
}

void LogListenerFailure(std::string_view reason) {
  Log::Error("UI event listener failed: " + std::string(reason));
}

uint64_t NextListenerId() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

}  // namespace engine::detail
