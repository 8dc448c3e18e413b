#pragma once
// The events of UI controls (a button's onClick, a toggle's onValueChanged ...). Two kinds of
// receivers: calls authored with the scene, which name a target behaviour and one of its
// operations and travel with the control when it is copied, and listeners that code adds at run
// time, which belong to this one event object only.
// Raised on the main thread by the controls' pointer steps and by code; an authored call that
// cannot be made and a listener that fails are logged, and the other receivers still run.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace engine {

// A call authored with the scene. The target is a Ref, so a copy of the control made by
// Instantiate calls the copy of the target when the target was copied along with it.
struct PersistentCall {
  enum class Argument {
    None,     // the operation is called without text
    Fixed,    // with the authored text
    Dynamic,  // with the event's own value as text ("true", "0.5", the typed text ...)
  };
  Ref<Behaviour> target;
  std::string operation;
  Argument argument = Argument::None;
  std::string text;
};

namespace detail {
// The operation the call reaches, or null with the reason: its target is gone, or the target's
// class has no operation of that name.
const Operation* ResolvePersistentCall(const PersistentCall& call, std::string* why);
// Calls the operation on the target; a missing target or operation and a failing call are
// logged, never thrown.
void InvokePersistentCall(const PersistentCall& call, const std::string* eventText);
void LogListenerFailure(std::string_view reason);
uint64_t NextListenerId();

template <class T>
std::string EventArgumentText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    return fmt::format("{}", value);
  }
}
}  // namespace detail

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UIEvent() = default;
  // A copy keeps the authored calls only: run-time listeners were added to this object by code
  // that knows nothing of the copy.
  UIEvent(const UIEvent& other) : persistent_(other.persistent_) {}
  UIEvent& operator=(const UIEvent& other) {
    if (this != &other) persistent_ = other.persistent_;
    return *this;
  }
  UIEvent(UIEvent&&) noexcept = default;
  UIEvent& operator=(UIEvent&&) noexcept = default;

  void AddPersistentCall(Ref<Behaviour> target, std::string operation) {
    persistent_.push_back(
        {std::move(target), std::move(operation), PersistentCall::Argument::None, {}});
  }
  void AddPersistentCall(Ref<Behaviour> target, std::string operation, std::string text) {
    persistent_.push_back({std::move(target), std::move(operation), PersistentCall::Argument::Fixed,
                           std::move(text)});
  }
  void AddPersistentDynamicCall(Ref<Behaviour> target,
                                std::string operation) requires(sizeof...(Args) == 1) {
    persistent_.push_back(
        {std::move(target), std::move(operation), PersistentCall::Argument::Dynamic, {}});
  }
  // The authored calls go: a build that binds the control to another operation.
  void RemovePersistentCalls() { persistent_.clear(); }
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
  const PersistentCall& GetPersistentCall(int index) const {
    return persistent_.at(static_cast<size_t>(index));
  }

  EventToken AddListener(Listener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = detail::NextListenerId();
    entry->listener = std::move(listener);
    listeners_.push_back(entry);
    return EventToken{entry->id};
  }
  // False when the token names no listener of this event. The token is cleared either way.
  bool RemoveListener(EventToken& token) {
    bool found = false;
    std::erase_if(listeners_, [&](const std::shared_ptr<Entry>& e) {
      if (e->id != token.id) return false;
      e->removed = true;
      found = true;
      return true;
    });
    token = {};
    return found;
  }
  // Run-time listeners only; the authored calls stay.
  void RemoveAllListeners() {
    for (auto& e : listeners_) e->removed = true;
    listeners_.clear();
  }
  size_t listenerCount() const { return listeners_.size(); }

  // Authored calls first, then run-time listeners, each in the order added. A listener added
  // while the event runs waits for the next invocation; one removed meanwhile is skipped.
  void Invoke(Args... args) {
    if (!persistent_.empty()) {
      std::vector<PersistentCall> calls = persistent_;
      std::string text;
      if constexpr (sizeof...(Args) == 1) text = detail::EventArgumentText(args...);
      for (const PersistentCall& call : calls)
        detail::InvokePersistentCall(call, sizeof...(Args) == 1 ? &text : nullptr);
    }
    if (listeners_.empty()) return;
    std::vector<std::shared_ptr<Entry>> snapshot = listeners_;
    for (const auto& e : snapshot) {
      if (e->removed) continue;
      try {
        e->listener(args...);
      } catch (const std::exception& ex) {
        detail::LogListenerFailure(ex.what());
      } catch (...) {
        detail::LogListenerFailure("unknown error");
      }
    }
  }

 private:
  struct Entry {
    uint64_t id = 0;
    Listener listener;
    bool removed = false;
  };
  std::vector<PersistentCall> persistent_;
  std::vector<std::shared_ptr<Entry>> listeners_;
};

}  // namespace engine
