/*
 * Holds the JNI steps that bridge code repeats: getting an environment for the thread, bounding
 * local references, converting texts and turning Java exceptions into HostCallError. ThreadEnv
 * comes first, since the other functions need the JNIEnv it returns.
 */
#include "engine/host/JniSupport.h"

#include <limits>

#include "engine/codec/Codec.h"
#include "engine/host/HostBridge.h"

namespace engine::jni {

JNIEnv* ThreadEnv(JavaVM* vm) {
  void* env = nullptr;
  jint r = vm->GetEnv(&env, JNI_VERSION_1_6);
  // A thread that was already attached leaves here, so no Detach is made for it and this code does
  // not detach it.
  if (r == JNI_OK) return static_cast<JNIEnv*>(env);
  if (r != JNI_EDETACHED) throw HostCallError("the Java VM does not speak JNI 1.6");
  JNIEnv* attached = nullptr;
#ifdef __ANDROID__
  jint a = vm->AttachCurrentThread(&attached, nullptr);
#else
  jint a = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
  if (a != JNI_OK) throw HostCallError("this thread cannot be attached to the Java VM");
  // A thread still attached when it ends would keep the VM from shutting down.
  struct Detach {
    JavaVM* vm;
    ~Detach() { vm->DetachCurrentThread(); }
  };
  // Initialised once per thread, and only after attaching succeeded; its destructor runs as the
  // thread ends.
  thread_local Detach detach{vm};
  return attached;
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
  if (env->PushLocalFrame(capacity) != 0) {
    // Throwing from the constructor skips the destructor, so there is no pop without a matching
    // push.
    env->ExceptionClear();
    throw HostCallError("the Java VM is out of memory");
  }
}

jstring NewString(JNIEnv* env, std::string_view utf8) {
  std::u16string units = codec::Utf8ToUtf16(utf8);
  if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
    env->ThrowNew(env->FindClass("java/lang/OutOfMemoryError"), "text too long for Java");
    return nullptr;
  }
  // The length is passed explicitly, so NULs inside the text are kept.
  return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                        static_cast<jsize>(units.size()));
}

std::string ToUtf8(JNIEnv* env, jstring s) {
  if (!s) return {};
  jsize n = env->GetStringLength(s);
  std::u16string units(static_cast<size_t>(n), u'\0');
  env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
  return codec::Utf16ToUtf8(units);
}

std::string TakeException(JNIEnv* env) {
  jthrowable ex = env->ExceptionOccurred();
  // Cleared before the calls below, which JNI does not allow while an exception is pending.
  env->ExceptionClear();
  if (!ex) return "no exception";
  jclass cls = env->GetObjectClass(ex);
  jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
  jstring text = toString ? static_cast<jstring>(env->CallObjectMethod(ex, toString)) : nullptr;
  // toString may itself throw; the fixed text then stands in, and the second clear removes the new
  // exception.
  std::string out =
      env->ExceptionCheck() ? "a Java exception that cannot describe itself" : ToUtf8(env, text);
  env->ExceptionClear();
  // Released by hand because a caller need not have a LocalFrame open.
  for (jobject local :
       {static_cast<jobject>(text), static_cast<jobject>(cls), static_cast<jobject>(ex)})
    if (local) env->DeleteLocalRef(local);
  return out;
}

void ThrowPending(JNIEnv* env, const std::string& doing) {
  throw HostCallError(doing + ": " + TakeException(env));
}

}  // namespace engine::jni
