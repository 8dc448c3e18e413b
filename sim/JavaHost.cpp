/*
 * Puts a Java object in the host's place: C++ calls go out through JNI method lookups, and Java
 * calls back through three registered native functions. The constructor starts the VM, registers
 * those natives, hands over the method table and makes the object current; only then do the Start
 * functions load a profile into it. Every later call fetches the thread's JNIEnv and turns a
 * pending Java exception into a C++ one. The global reference made in the constructor is what all
 * of them work on, until the destructor gives it up.
 */
#include "sim/JavaHost.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/host/JavaVirtualMachine.h"
#include "engine/host/JniSupport.h"
#include "engine/platform/Installation.h"
#include "host/calls/HostMethods.h"

namespace sim {

namespace {

using engine::jni::LocalFrame;
using engine::jni::ThreadEnv;
using engine::jni::ThrowPending;

constexpr const char* kHostClass = "lanerunner/sim/DesktopHostActivity";
// The names the install gives the jars (cmake/Install.cmake).
constexpr const char* kInstalledJars[] = {"lanerunner-engine.jar", "lanerunner-desktop-host.jar",
                                          "gson.jar"};

void JNICALL HostLog(JNIEnv* env, jclass, jstring line) {
  try {
    engine::Log::Info(engine::jni::ToUtf8(env, line));
  } catch (const std::exception&) {
    // Nothing may unwind into Java; a line that cannot be logged is lost.
  }
}

// Java may ask while no engine is current, and then gets 0 instead of a null dereference.
jdouble JNICALL HostRealtime(JNIEnv*, jclass) {
  engine::Engine* e = engine::Engine::current();
  return e ? e->time().realtime : 0.0;
}

// A request made while no engine is current is dropped.
void JNICALL HostQuit(JNIEnv*, jclass) {
  if (engine::Engine* e = engine::Engine::current()) e->RequestQuit();
}

// The first source that applies wins. A variable that is set but empty counts as unset, so it
// can't blank out the class path.
std::string ClassPath() {
  if (const char* env = std::getenv("LANERUNNER_JAVA_CLASS_PATH"); env && *env) return env;
  // An installed copy has its jars in its shared folder; a build tree, where the build made them.
  if (const auto& share = engine::platform::InstalledShareDir()) {
    std::string path;
    // The separator goes in only once the path has text, so a share folder of /opt/game gives
    // /opt/game/java/lanerunner-engine.jar:/opt/game/java/lanerunner-desktop-host.jar:/opt/game/java/gson.jar,
    // with no stray colon at either end.
    for (const char* jar : kInstalledJars)
      path += (path.empty() ? "" : ":") + (*share / "java" / jar).string();
    return path;
  }
  return LANERUNNER_JAVA_CLASS_PATH;
}

// Fetched anew for each use, since a JNIEnv belongs to one thread and must not be kept for
// another.
JNIEnv* Env() { return ThreadEnv(engine::JavaVirtualMachine::running()); }

// JNI reports a Java failure as a pending exception, and most JNI functions may not be called
// while one is pending. So a call that can throw needs this before the next one.
void Check(JNIEnv* env, const std::string& doing) {
  if (env->ExceptionCheck()) ThrowPending(env, doing);
}

// The shape is a JNI descriptor, such as (D)V for one double and no result. A name or shape that
// differs from the Java class shows up here at run time, not when building.
jmethodID Method(JNIEnv* env, jobject object, const char* name, const char* shape) {
  jclass cls = env->GetObjectClass(object);
  jmethodID m = env->GetMethodID(cls, name, shape);
  Check(env, std::string("the Java desktop host has no ") + name + shape);
  env->DeleteLocalRef(cls);
  return m;
}

// A null activity clears the current one, as the destructor does.
void SetCurrentActivity(JNIEnv* env, jobject activity) {
  jclass holder = env->FindClass(engine::JniHostActivity::kHolderClass);
  Check(env, "finding the host bridge's Java class");
  jmethodID set = env->GetStaticMethodID(holder, "setCurrentActivity", "(Ljava/lang/Object;)V");
  Check(env, "finding GameHost.setCurrentActivity");
  env->CallStaticVoidMethod(holder, set, activity);
  Check(env, "setting the current host activity");
  // Released by hand because the destructor calls this without a LocalFrame around it.
  env->DeleteLocalRef(holder);
}

}  // namespace

JavaHost::JavaHost(const std::vector<std::string>& vmOptions) {
  JavaVM* vm = engine::JavaVirtualMachine::Start({ClassPath(), vmOptions});
  activity_ = std::make_shared<engine::JniHostActivity>(vm);
  JNIEnv* env = ThreadEnv(vm);
  LocalFrame frame(env, 16);
  jclass cls = env->FindClass(kHostClass);
  Check(env, std::string("finding the Java desktop host ") + kHostClass);
  JNINativeMethod natives[] = {
      {const_cast<char*>("log"), const_cast<char*>("(Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&HostLog)},
      {const_cast<char*>("realtime"), const_cast<char*>("()D"),
       reinterpret_cast<void*>(&HostRealtime)},
      {const_cast<char*>("quit"), const_cast<char*>("()V"), reinterpret_cast<void*>(&HostQuit)}};
  // Done before the object is made, so that its constructor can already call the natives. The 3
  // must match the length of the array.
  env->RegisterNatives(cls, natives, 3);
  Check(env, "registering the Java desktop host's natives");

  // The game's table of host methods: the names, the text counts each takes, those in words.
  const auto all = HostMethods::All();
  // Three parallel arrays follow: index i describes the same method in each.
  const jsize n = static_cast<jsize>(all.size());
  jclass string = env->FindClass("java/lang/String");
  Check(env, "finding java.lang.String");
  jobjectArray names = env->NewObjectArray(n, string, nullptr);
  jobjectArray countsText = env->NewObjectArray(n, string, nullptr);
  jintArray counts = env->NewIntArray(n);
  Check(env, "making the method table");
  auto put = [&](jobjectArray array, jsize i, const std::string& text) {
    jstring s = engine::jni::NewString(env, text);
    Check(env, "making the method table");
    env->SetObjectArrayElement(array, i, s);
    // Freed on each pass, so the number of live local references doesn't grow with the table.
    env->DeleteLocalRef(s);
    Check(env, "making the method table");
  };
  for (jsize i = 0; i < n; ++i) {
    put(names, i, std::string(all[i].name));
    put(countsText, i, all[i].TextCountsText());
    const jint bits = all[i].textCounts;
    env->SetIntArrayRegion(counts, i, 1, &bits);
    Check(env, "making the method table");
  }
  jmethodID make = env->GetMethodID(cls, "<init>", "([Ljava/lang/String;[I[Ljava/lang/String;)V");
  Check(env, "finding the Java desktop host's constructor");
  // The arguments pass through varargs unchecked, so their order must follow the descriptor:
  // names, counts, count texts.
  jobject host = env->NewObject(cls, make, names, counts, countsText);
  Check(env, "making the Java desktop host");
  // The local reference ends with the frame; the global one keeps the object alive between calls.
  host_ = env->NewGlobalRef(host);
  if (!host_) ThrowPending(env, "keeping the Java desktop host");
  SetCurrentActivity(env, host_);
}

std::shared_ptr<JavaHost> JavaHost::Start(const std::filesystem::path& profile,
                                          const std::vector<std::string>& vmOptions) {
  // Refused before anything starts, with the same words as the C++ desktop host's.
  HostProfile::Load(profile);
  // The constructor is private, which rules out make_shared. If loading the profile then throws,
  // the shared_ptr destroys the host and its destructor clears the current activity.
  std::shared_ptr<JavaHost> host(new JavaHost(vmOptions));
  host->LoadProfile(profile);
  return host;
}

std::shared_ptr<JavaHost> JavaHost::Start(const HostProfile& profile,
                                          const std::vector<std::string>& vmOptions) {
  std::shared_ptr<JavaHost> host(new JavaHost(vmOptions));
  host->SetProfile(profile);
  return host;
}

JavaHost::~JavaHost() {
  // An exception leaving a destructor would end the process, so it is logged instead.
  try {
    JNIEnv* env = Env();
    SetCurrentActivity(env, nullptr);
    env->DeleteGlobalRef(host_);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("the Java desktop host did not stop cleanly: ") + e.what());
  }
}

void JavaHost::LoadProfile(const std::filesystem::path& file) {
  // Called only for its exception; the parsed result is dropped, and Java receives just the path.
  HostProfile::Load(file);
  JNIEnv* env = Env();
  LocalFrame frame(env, 4);
  jmethodID load = Method(env, host_, "loadProfileFile", "(Ljava/lang/String;)V");
  jstring path = engine::jni::NewString(env, file.string());
  Check(env, "passing the profile's path");
  env->CallVoidMethod(host_, load, path);
  Check(env, "loading the host profile");
}

// Both arguments are strings, so swapping them would still compile: the JSON comes first, then the
// text naming its source.
void JavaHost::SetProfile(const HostProfile& profile) {
  JNIEnv* env = Env();
  LocalFrame frame(env, 4);
  jmethodID load = Method(env, host_, "loadProfile", "(Ljava/lang/String;Ljava/lang/String;)V");
  jstring json = engine::jni::NewString(env, ProfileJson(profile));
  Check(env, "passing the profile");
  jstring source = engine::jni::NewString(env, "(set by the game)");
  Check(env, "passing the profile");
  env->CallVoidMethod(host_, load, json, source);
  Check(env, "setting the host profile");
}

std::vector<DesktopHost::Call> JavaHost::TakeCalls() {
  JNIEnv* env = Env();
  LocalFrame frame(env, 8);
  jmethodID take = Method(env, host_, "takeCalls", "()[[Ljava/lang/String;");
  auto calls = static_cast<jobjectArray>(env->CallObjectMethod(host_, take));
  Check(env, "reading the Java desktop host's calls");
  std::vector<DesktopHost::Call> out;
  for (jsize i = 0, n = env->GetArrayLength(calls); i < n; ++i) {
    auto call = static_cast<jobjectArray>(env->GetObjectArrayElement(calls, i));
    std::vector<std::string> texts;
    for (jsize j = 0, m = env->GetArrayLength(call); j < m; ++j) {
      auto s = static_cast<jstring>(env->GetObjectArrayElement(call, j));
      texts.push_back(engine::jni::ToUtf8(env, s));
      env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(call);
    // Each Java call is an array with the method name first: {"SetEmail", "a"} becomes method
    // SetEmail with args {"a"}. An inner array must therefore never be empty.
    out.push_back({texts.front(), {texts.begin() + 1, texts.end()}});
  }
  return out;
}

// A Java exception thrown while answers are sent comes out of here as a C++ one.
void JavaHost::Tick(double realSeconds) {
  JNIEnv* env = Env();
  LocalFrame frame(env, 4);
  jmethodID tick = Method(env, host_, "tick", "(D)V");
  env->CallVoidMethod(host_, tick, static_cast<jdouble>(realSeconds));
  Check(env, "running the Java desktop host's clock");
}

std::string JavaHost::ProfileJson(const HostProfile& p) {
  // Made objects explicitly, so that an empty map is written as {} and not as null.
  nlohmann::json purchases = nlohmann::json::object(), email = nlohmann::json::object();
  for (const auto& [method, grants] : p.purchases) purchases[method] = grants;
  for (const auto& [answer, value] : p.serviceEmail) email[answer] = value;
  // A braced list of pairs that each start with a string becomes a JSON object, so the default
  // video settings give {"reward": true, "afterSeconds": 1.0}. A missing email code is written as
  // null, keeping it distinct from an empty text.
  nlohmann::json j = {
      {"methods", p.methods},
      {"SetEmail", p.setEmail},
      {"SetMorGame", p.setMorGame},
      {"SetMoreGame", p.setMoreGame},
      {"SetPolicy", p.setPolicy},
      {"ShowVideo", {{"reward", p.videoRewards}, {"afterSeconds", p.videoSeconds}}},
      {"purchases", purchases},
      {"shopObject", p.shopObject},
      {"RealName", p.realName},
      {"realNameObject", p.realNameObject},
      {"GetServiceEmail", email},
      {"GetPlayerID", p.playerId},
      {"getEmailCode", p.emailCode ? nlohmann::json(*p.emailCode) : nlohmann::json()},
      {"CleanPackageData", p.cleanPackageAnswers},
      {"ads", p.ads},
  };
  // Throws if a text in the profile isn't valid UTF-8.
  return j.dump();
}

}  // namespace sim
