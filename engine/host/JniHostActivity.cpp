/*
 * Carries calls from the game into a Java activity, and messages from Java back to the engine. The
 * constructor resolves once what later calls share: the holder class, its currentActivity method
 * and two library classes. The activity and its method are looked up afresh for each call, so a
 * replaced activity is picked up by the next one. HasMethod and Invoke both take the thread's
 * JNIEnv first and then open a LocalFrame, which has to stay open while any local reference is in
 * use. SendMessage goes the other way and uses nothing of the object; it finds its engine through
 * Engine::current().
 */
#include "engine/host/JniHostActivity.h"

#include <limits>

#include "engine/codec/Codec.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/JniSupport.h"

namespace engine {

using jni::LocalFrame;
using jni::ThreadEnv;
using jni::ThrowPending;

namespace {

// GetMethodID matches the whole descriptor, so a method of the right name that returns a value or
// takes a single String counts as absent.
constexpr const char* kMethodShape = "([Ljava/lang/String;)V";

void JNICALL SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
  // Nothing may unwind into the Java caller.
  try {
    // A null string from Java becomes an empty text here, because jni::ToUtf8 maps null to empty.
    HostMessage m{jni::ToUtf8(env, object), jni::ToUtf8(env, method), jni::ToUtf8(env, text)};
    if (Engine* e = Engine::current()) {
      e->PostHostMessage(std::move(m));
    } else {
      // m is moved from only in the other branch, so its texts are still whole here.
      Log::Warning("host message " + m.method + " to \"" + m.object +
                   "\" dropped: the game is not running");
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("host message dropped: ") + e.what());
  }
}

// The current activity as a local reference (null when there is none).
jobject CurrentActivity(JNIEnv* env, jobject holder, jmethodID current) {
  // The reference belongs to the caller's LocalFrame and dies with it.
  jobject activity = env->CallStaticObjectMethod(static_cast<jclass>(holder), current);
  if (env->ExceptionCheck()) ThrowPending(env, "the current host activity cannot be had");
  return activity;
}

// True, with the exception cleared, when the pending exception is a NoSuchMethodError;
// anything else stays pending.
bool TakeNoSuchMethod(JNIEnv* env, jobject noSuchMethod) {
  jthrowable ex = env->ExceptionOccurred();
  if (!ex) return false;
  env->ExceptionClear();  // nothing else may be asked of the VM while it is pending
  bool missing = env->IsInstanceOf(ex, static_cast<jclass>(noSuchMethod));
  // Made pending again so that the caller's ThrowPending can still read its text.
  if (!missing) env->Throw(ex);
  env->DeleteLocalRef(ex);
  return missing;
}

// The activity's method of that name taking a String[]; null when it has none.
jmethodID FindMethod(JNIEnv* env, jobject activity, std::string_view method, jobject noSuchMethod) {
  jclass cls = env->GetObjectClass(activity);
  // The temporary string lives until the call returns. Since a NUL is spelled C0 80, c_str()
  // cannot cut the name short.
  jmethodID id = env->GetMethodID(cls, ToModifiedUtf8(method).c_str(), kMethodShape);
  // A failed lookup returns null with an exception pending. Only NoSuchMethodError becomes a plain
  // null result; anything else goes on to ThrowPending, which does not return.
  if (id || TakeNoSuchMethod(env, noSuchMethod)) return id;
  ThrowPending(env, "looking up host method " + std::string(method));
}

}  // namespace

std::string ToModifiedUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Working on UTF-16 units gives the surrogate form without a special case: U+1F600 is D83D DE00,
  // and each unit takes the last branch, giving ED A0 BD ED B8 80. U+00E9 takes the two-byte
  // branch and gives C3 A9.
  for (char16_t u : codec::Utf8ToUtf16(utf8)) {
    if (u == 0) {
      out += "\xC0\x80";
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

JniHostActivity::JniHostActivity(JavaVM_* vm, const char* holderClass) : vm_(vm) {
  JNIEnv* env = ThreadEnv(vm);
  LocalFrame frame(env, 8);
  std::string holderName = holderClass;
  jclass holder = env->FindClass(holderClass);
  if (!holder) ThrowPending(env, "the host bridge's Java class " + holderName + " is missing");
  // A method ID stays valid only while its class is loaded; the global reference in holder_ keeps
  // it loaded for the life of this object.
  current_ = env->GetStaticMethodID(holder, "currentActivity", "()Ljava/lang/Object;");
  if (!current_) ThrowPending(env, holderName + " has no static Object currentActivity()");
  JNINativeMethod natives[] = {
      {const_cast<char*>("sendMessage"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&SendMessage)}};
  if (env->RegisterNatives(holder, natives, 1) != JNI_OK)
    ThrowPending(env, holderName + " has no native sendMessage(String, String, String)");
  jclass noSuchMethod = env->FindClass("java/lang/NoSuchMethodError");
  if (!noSuchMethod) ThrowPending(env, "java.lang.NoSuchMethodError is missing");
  jclass string = env->FindClass("java/lang/String");
  if (!string) ThrowPending(env, "java.lang.String is missing");

  // The local references above end with the frame, so what later calls need, possibly on other
  // threads, is held through global ones.
  holder_ = env->NewGlobalRef(holder);
  noSuchMethod_ = env->NewGlobalRef(noSuchMethod);
  stringClass_ = env->NewGlobalRef(string);
  // The destructor does not run for a constructor that throws, so whichever references were made
  // are released here.
  if (!holder_ || !noSuchMethod_ || !stringClass_) {
    for (jobject g : {holder_, noSuchMethod_, stringClass_})
      if (g) env->DeleteGlobalRef(g);
    env->ExceptionClear();
    throw HostCallError("the Java VM is out of memory");
  }
}

JniHostActivity::~JniHostActivity() {
  // ThreadEnv can throw, and an exception leaving a destructor would end the program.
  try {
    JNIEnv* env = ThreadEnv(vm_);
    for (jobject g : {holder_, noSuchMethod_, stringClass_}) env->DeleteGlobalRef(g);
  } catch (const HostCallError&) {
    // A thread that cannot reach the VM any more cannot release anything in it either.
  }
}

bool JniHostActivity::HasMethod(std::string_view method) const {
  JNIEnv* env = ThreadEnv(vm_);
  LocalFrame frame(env, 8);
  jobject activity = CurrentActivity(env, holder_, current_);
  if (!activity) return true;
  return FindMethod(env, activity, method, noSuchMethod_) != nullptr;
}

void JniHostActivity::Invoke(std::string_view method, const std::vector<std::string>& args) {
  // Checked first because the array's length and indices are cast to jsize below.
  if (args.size() > static_cast<size_t>(std::numeric_limits<jsize>::max()))
    throw HostCallError("too many texts for one host call");
  JNIEnv* env = ThreadEnv(vm_);
  LocalFrame frame(env, 16);
  jobject activity = CurrentActivity(env, holder_, current_);
  if (!activity) throw NoHostActivity();

  jobjectArray texts = env->NewObjectArray(static_cast<jsize>(args.size()),
                                           static_cast<jclass>(stringClass_), nullptr);
  if (!texts) ThrowPending(env, "host call " + std::string(method));
  for (size_t i = 0; i < args.size(); ++i) {
    jstring s = jni::NewString(env, args[i]);
    if (!s) ThrowPending(env, "host call " + std::string(method));
    env->SetObjectArrayElement(texts, static_cast<jsize>(i), s);
    // Released at once so that the number of live local references does not grow with args; the
    // array keeps the string alive.
    env->DeleteLocalRef(s);
    // DeleteLocalRef is among the few JNI calls allowed while an exception is pending, so the
    // check can follow it.
    if (env->ExceptionCheck()) ThrowPending(env, "host call " + std::string(method));
  }

  jmethodID m = FindMethod(env, activity, method, noSuchMethod_);
  if (!m) throw NoSuchHostMethod(method);
  env->CallVoidMethod(activity, m, texts);
  if (!env->ExceptionCheck()) return;
  // A host built without an entry point may still declare it and throw NoSuchMethodError, as
  // a call into a missing library method does: the host has no such method either way.
  if (TakeNoSuchMethod(env, noSuchMethod_)) throw NoSuchHostMethod(method);
  // The exception's text is read while the frame is still open; the frame is popped as the C++
  // exception unwinds.
  ThrowPending(env, "host method " + std::string(method) + " failed");
}

}  // namespace engine
