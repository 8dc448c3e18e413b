#pragma once
// Static multicast events: handlers are added and removed by token, and raising an event
// calls every handler present when it was raised.
// Main thread; a handler added or removed while the event is raised takes effect from the next
// raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

struct EventToken {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  EventToken Add(Handler h) {
    EventToken t{++next_};
    handlers_.push_back({t.id, std::move(h)});
    return t;
  }
  void Remove(EventToken& t) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.id == t.id; });
    t = {};
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  void Raise(Args... args) {
    auto snapshot = handlers_;
    for (auto& e : snapshot) e.handler(args...);
  }

 private:
  struct Entry {
    uint64_t id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  uint64_t next_ = 0;
};

// Runs a pending action once and leaves none pending. The action is taken out before it runs,
// so one that sets a new pending action (a reward that asks for the next video) keeps it.
// True when there was an action to run.
inline bool RunPending(std::function<void()>& pending) {
  std::function<void()> action = std::exchange(pending, nullptr);
  if (!action) return false;
  action();
  return true;
}

}  // namespace engine
