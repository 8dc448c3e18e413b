#pragma once
// The bridge to the application that hosts the game on a phone: call a method of its current
// activity by name with texts. Answers come back later as host messages (Engine::PostHostMessage).
// The application sets the current activity (from any thread; it is kept under a lock); the game
// calls from the main thread. A call without an activity, or to a method the activity lacks,
// throws: each kind its own type, so callers choose to log, swallow or pass it on.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A host call that could not be made. The two kinds are told apart by type.
struct HostCallError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct NoHostActivity : HostCallError {
  NoHostActivity() : HostCallError("no host activity") {}
};
struct NoSuchHostMethod : HostCallError {
  explicit NoSuchHostMethod(std::string_view method)
      : HostCallError("the host activity has no method " + std::string(method)) {}
};

// What the phone's host application offers; the desktop stand-in in sim/ implements it.
class HostActivity {
 public:
  virtual ~HostActivity() = default;
  virtual bool HasMethod(std::string_view method) const = 0;
  // Called only for methods the activity has. The result is never read.
  virtual void Invoke(std::string_view method, const std::vector<std::string>& args) = 0;
};

// Process-wide current activity (none until the application sets one).
class HostBridge {
 public:
  static void SetActivity(std::shared_ptr<HostActivity> activity);
  static std::shared_ptr<HostActivity> activity();
  // Calls method with exactly these texts, in order; throws NoHostActivity or NoSuchHostMethod.
  static void Call(std::string_view method, const std::vector<std::string>& args = {});
};

}  // namespace engine
