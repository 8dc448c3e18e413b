#pragma once
// The host activity of a phone: a Java object in the app's VM, reached through JNI. This is
// what HostBridge::Call reaches on Android, and on the desktop with a VM the game made itself
// (JavaVirtualMachine).
//
// Owns: a global reference to the Java class that holds the current activity
// (lanerunner.engine.GameHost) and the registration of its native sendMessage. Each call
// obtains the current activity, builds a String[] of the texts (through UTF-16, so texts
// outside the Basic Multilingual Plane arrive whole), calls the activity's method of that name
// taking a String[], and releases every local reference it made, also when the call fails.
// The host answers through GameHost.sendMessage(object, method, text): the message is queued
// on the current engine (Engine::PostHostMessage) and delivered between frames.
//
// Frame: calls run where the game makes them (updates, routines, button clicks); answers are
// delivered at the start of the next frame. Threads: calls may come from any thread (one not
// yet known to the VM is attached, and detached when it ends); sendMessage may come from any
// Java thread. Failures: no current activity throws NoHostActivity; no method of that name
// taking a String[], or one that throws NoSuchMethodError (a host built without that entry
// point), throws NoSuchHostMethod, the pending NoSuchMethodError cleared; any other exception
// of the host's method, or a VM out of memory, throws HostCallError with the exception's text.
// No call leaves a Java exception pending. A message from Java while no engine runs is
// dropped with a log line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostBridge.h"

struct JavaVM_;
class _jobject;
struct _jmethodID;

namespace engine {

class JniHostActivity : public HostActivity {
 public:
  // The Java class (JNI name) that holds the current activity and declares sendMessage.
  static constexpr const char* kHolderClass = "lanerunner/engine/GameHost";

  // Looks the holder class up and registers sendMessage. Run it on a thread whose class loader
  // sees the app's classes (on Android: from JNI_OnLoad or the activity's thread). Throws
  // HostCallError when the class or its members are missing.
  explicit JniHostActivity(JavaVM_* vm, const char* holderClass = kHolderClass);
  ~JniHostActivity() override;
  JniHostActivity(const JniHostActivity&) = delete;
  JniHostActivity& operator=(const JniHostActivity&) = delete;

  // Whether the current activity has the method. Without a current activity the answer is
  // left to Invoke, which then reports NoHostActivity.
  bool HasMethod(std::string_view method) const override;
  void Invoke(std::string_view method, const std::vector<std::string>& args) override;

  JavaVM_* vm() const { return vm_; }

 private:
  JavaVM_* vm_;
  _jobject* holder_ = nullptr;        // global references: the holder class,
  _jobject* noSuchMethod_ = nullptr;  // java.lang.NoSuchMethodError
  _jobject* stringClass_ = nullptr;   // and java.lang.String
  _jmethodID* current_ = nullptr;     // the holder's currentActivity()
};

// Java's own form of a name given to the VM (method names): UTF-8 with NUL as C0 80 and every
// character outside the Basic Multilingual Plane as its two UTF-16 surrogates, 3 bytes each.
std::string ToModifiedUtf8(std::string_view utf8);

}  // namespace engine
