#pragma once
// A Java VM inside the game's process, for the desktop: what the app runtime of a phone is to
// the game there. The JNI host bridge (JniHostActivity) runs against it with a Java host
// activity, the same way it runs on a phone.
//
// Owns: the process's one VM (HotSpot makes only one, and no new one after it has ended). It is
// made by the first Start(), on the calling thread, which stays attached to it, and it lasts
// until the process exits. Threads: Start() may be called from any thread; once the VM runs it
// only hands it out. Failures: HostCallError when no VM library can be loaded (the places tried
// in the text), when the VM cannot start (its own reason in the text) or when a later Start()
// asks for another class path or other options than the VM has.
//
// The VM's library (libjvm.so) is loaded by the first Start(), not linked: from JAVA_HOME when
// it is set (and from there only), else from the loader's path, the machine's default Java
// (/usr/lib/jvm/default-java) or the VM the build was made against.
// What the VM prints itself (warnings, the reports of -Xcheck:jni) goes to the log as warning
// lines "java: ...", not to stdout.
#include <string>
#include <vector>

struct JavaVM_;

namespace engine {

struct JavaVmOptions {
  std::string classPath;             // folders and jars, ':'-separated
  std::vector<std::string> options;  // given to the VM as they are ("-Xmx64m", "-Xcheck:jni")
  bool operator==(const JavaVmOptions&) const = default;
};

class JavaVirtualMachine {
 public:
  static JavaVM_* Start(const JavaVmOptions& options);
  // The running VM; null before the first Start().
  static JavaVM_* running();
};

}  // namespace engine
