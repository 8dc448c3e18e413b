#pragma once
// What the game's JNI code shares (the host bridge, the desktop's Java host): the calling
// thread's JNIEnv, a scope that releases local references, texts both ways through UTF-16, and
// a pending Java exception turned into a C++ one. It brings jni.h: only code that talks JNI
// includes it.
//
// Threads: every function works on the calling thread's JNIEnv. Failures: ThreadEnv and
// ThrowPending throw HostCallError; the others leave a Java exception pending, as JNI does.
#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

// The calling thread's JNIEnv; a thread the VM does not know yet is attached, and detached
// again when it ends.
JNIEnv* ThreadEnv(JavaVM* vm);

// Every local reference made while it lives is released when it goes, whatever way the scope
// is left. A thread the VM did not start never returns to Java, so without it each call would
// keep what it made alive for as long as the thread runs.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity);  // throws HostCallError when the VM is out of memory
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env_;
};

// A Java string with exactly these characters. NewStringUTF would read modified UTF-8, which
// spells a character outside the Basic Multilingual Plane as two 3-byte surrogates and takes
// the real 4-byte form for garbage. Null, with an exception pending, when the VM cannot.
jstring NewString(JNIEnv* env, std::string_view utf8);
// A Java string as UTF-8 (null reads as the empty text; unpaired surrogates as U+FFFD).
std::string ToUtf8(JNIEnv* env, jstring s);

// The pending exception as its text ("java.lang.IllegalStateException: why"), cleared.
std::string TakeException(JNIEnv* env);
[[noreturn]] void ThrowPending(JNIEnv* env, const std::string& doing);

}  // namespace engine::jni
