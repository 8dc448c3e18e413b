#include "engine/host/JavaVirtualMachine.h"

#include <dlfcn.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"

namespace engine {

namespace {
std::mutex g_mutex;
JavaVM* g_vm = nullptr;
JavaVmOptions g_options;

// What the VM itself prints (its warnings, JNI checking's reports) goes to the game's log, a
// line at a time, and never to stdout, where the scenario runner writes its answers.
jint JNICALL ToLog(FILE*, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (n <= 0) return n;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  thread_local std::string line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
    } else {
      Log::Warning("java: " + line);
      line.clear();
    }
  }
  return n;
}
using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);

std::vector<std::string> VmLibraryCandidates() {
  // The VM that JAVA_HOME names is the one the user asked for: no other is tried then.
  if (const char* home = std::getenv("JAVA_HOME"); home && *home)
    return {(std::filesystem::path(home) / "lib/server/libjvm.so").string()};
  std::vector<std::string> out = {
      "libjvm.so",  // on the loader's own path (LD_LIBRARY_PATH)
      "/usr/lib/jvm/default-java/lib/server/libjvm.so",
  };
#ifdef LANERUNNER_BUILD_JVM
  out.push_back(LANERUNNER_BUILD_JVM);  // the VM the build was made against
#endif
  return out;
}

// The VM's library is opened only here, the first time a VM is asked for: the game without
// --host jni needs no Java at all.
CreateJavaVm LoadVmLibrary() {
  std::string tried;
  for (const std::string& candidate : VmLibraryCandidates()) {
    if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
      if (auto create = reinterpret_cast<CreateJavaVm>(dlsym(library, "JNI_CreateJavaVM")))
        return create;
      tried += "\n  " + candidate + ": no JNI_CreateJavaVM in it";
      dlclose(library);
      continue;
    }
    std::string why = dlerror();
    // dlerror() names the file itself: once is enough.
    if (why.starts_with(candidate + ": ")) why.erase(0, candidate.size() + 2);
    tried += "\n  " + candidate + (why.empty() ? std::string() : ": " + why);
  }
  throw HostCallError(
      "no Java VM found for --host jni: install a Java runtime (Debian's default-jre-headless) "
      "or set JAVA_HOME to one; tried:" +
      tried);
}

}  // namespace

JavaVM_* JavaVirtualMachine::Start(const JavaVmOptions& options) {
  std::lock_guard lock(g_mutex);
  if (g_vm) {
    if (!(options == g_options))
      throw HostCallError("the Java VM of this process already runs with other options");
    return g_vm;
  }
  std::vector<std::string> texts{"-Djava.class.path=" + options.classPath};
  texts.insert(texts.end(), options.options.begin(), options.options.end());
  std::vector<JavaVMOption> vmOptions;
  for (std::string& t : texts) vmOptions.push_back({t.data(), nullptr});
  vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&ToLog)});
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  void* env = nullptr;
  static const CreateJavaVm create = LoadVmLibrary();
  jint r = create(&vm, &env, &args);
  if (r != JNI_OK)
    throw HostCallError("the Java VM did not start (JNI error " + std::to_string(r) +
                        "; class path " + options.classPath + ")");
  g_vm = vm;
  g_options = options;
  return g_vm;
}

JavaVM_* JavaVirtualMachine::running() {
  std::lock_guard lock(g_mutex);
  return g_vm;
}

}  // namespace engine

#if defined(__SANITIZE_ADDRESS__)
// The VM keeps what it allocates (its own tables, the native state of jar readers that only its
// collector would free) until the process ends, referenced from places the leak checker cannot
// read (the Java heap). Only library names here: a leak of the game's own stays visible.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so.1\n";
}
// The VM is loaded at run time, so its thread-local blocks are dynamic ones, which GCC 12's
// sanitizer runtime misreads on Debian 12's glibc while it scans for leaks at exit (and crashes);
// leaks are still found without tracking __tls_get_addr.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:intercept_tls_get_addr=0";
}
#endif
