// The JNI host bridge against a real Java VM (made by the test, with JNI checking on) and a
// Java activity of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JavaVirtualMachine.h"
#include "engine/host/JniHostActivity.h"
#include "engine/host/JniSupport.h"

namespace {

using engine::HostBridge;

JavaVM* Vm() {
  // A small heap, so that references a call keeps by mistake run it out of memory.
  return engine::JavaVirtualMachine::Start({JNI_TEST_CLASS_PATH, {"-Xcheck:jni", "-Xmx32m"}});
}

class Inbox : public engine::Behaviour {
 public:
  std::vector<std::string> got;
  std::vector<std::thread::id> threads;
  void Take(const std::string& text) {
    got.push_back(text);
    threads.push_back(std::this_thread::get_id());
  }
  LANERUNNER_OPERATIONS(Inbox, Take)
};

class JniBridge : public ::testing::Test {
 protected:
  JniBridge() : bridge(std::make_shared<engine::JniHostActivity>(Vm())) {
    env = engine::jni::ThreadEnv(Vm());
    jclass cls = env->FindClass("lanerunner/test/RecordingActivity");
    jobject made = env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V"));
    Checked();
    activity = env->NewGlobalRef(made);
    env->DeleteLocalRef(made);
    env->DeleteLocalRef(cls);
    SetCurrent(activity);
    HostBridge::SetActivity(bridge);
  }
  ~JniBridge() override {
    HostBridge::SetActivity(nullptr);
    SetCurrent(nullptr);
    env->DeleteGlobalRef(activity);
    // The VM's JNI checking reports every misuse (a call made with an exception pending, one
    // whose exception went unchecked, more local references than announced) in the log.
    for (const std::string& line : vmLog.Lines())
      EXPECT_EQ(line.find("java: "), std::string::npos) << line;
  }

  // The test's own JNI calls check for exceptions as the bridge's must.
  void Checked() {
    if (!env->ExceptionCheck()) return;
    ADD_FAILURE() << engine::jni::TakeException(env);
  }

  void SetCurrent(jobject a) {
    jclass holder = env->FindClass(engine::JniHostActivity::kHolderClass);
    env->CallStaticVoidMethod(
        holder, env->GetStaticMethodID(holder, "setCurrentActivity", "(Ljava/lang/Object;)V"), a);
    Checked();
    env->DeleteLocalRef(holder);
  }

  // What the activity was given, as it says it in ASCII.
  std::vector<std::string> Seen() {
    engine::jni::LocalFrame frame(env, 8);
    jclass cls = env->GetObjectClass(activity);
    auto texts = static_cast<jobjectArray>(env->CallObjectMethod(
        activity, env->GetMethodID(cls, "takeSeen", "()[Ljava/lang/String;")));
    Checked();
    std::vector<std::string> out;
    for (jsize i = 0; i < env->GetArrayLength(texts); ++i) {
      auto s = static_cast<jstring>(env->GetObjectArrayElement(texts, i));
      out.push_back(engine::jni::ToUtf8(env, s));
      env->DeleteLocalRef(s);
    }
    return out;
  }

  int JavaThreads() {
    jclass thread = env->FindClass("java/lang/Thread");
    jint n = env->CallStaticIntMethod(thread, env->GetStaticMethodID(thread, "activeCount", "()I"));
    Checked();
    env->DeleteLocalRef(thread);
    return n;
  }

  engine::ScopedLogCapture vmLog;
  std::optional<engine::Engine> engine{std::in_place};
  std::shared_ptr<engine::JniHostActivity> bridge;
  JNIEnv* env = nullptr;
  jobject activity = nullptr;
};

TEST_F(JniBridge, TextsReachTheHostWholeAndInOrder) {
  struct Case {
    std::string text;
    const char* java;  // UTF-16 length and code points, as the activity sees them
  } cases[] = {
      {"", "0:"},
      {"lane", "4: U+006C U+0061 U+006E U+0065"},
      {"三道", "2: U+4E09 U+9053"},
      {"😀", "2: U+1F600"},
      {"𠀀跑", "3: U+20000 U+8DD1"},
      {std::string("a\0b", 3), "3: U+0061 U+0000 U+0062"},
  };
  std::vector<std::string> texts, expected;
  for (const Case& c : cases) {
    texts.push_back(c.text);
    expected.push_back(c.java);
  }
  HostBridge::Call("Record", texts);
  EXPECT_EQ(Seen(), expected);
  HostBridge::Call("Record");
  EXPECT_TRUE(Seen().empty()) << "no texts: an empty array";
}

TEST_F(JniBridge, AMethodNameOutsideTheBasicPlaneIsFound) {
  HostBridge::Call("调用𠀀", {"a", "b"});
  EXPECT_EQ(Seen(), (std::vector<std::string>{"called with 2"}));
}

TEST_F(JniBridge, AnswersComeBackWholeQueuedForTheMainThreadBetweenFrames) {
  auto* inbox = engine::GameObject::Create("Inbox")->AddComponent<Inbox>();
  HostBridge::Call("Answer", {"Inbox", "Take", "奖励 😀"});
  HostBridge::Call("AnswerFromAnotherThread", {"Inbox", "Take", "𠀀"});
  HostBridge::Call("Answer", {"Inbox", "Take", ""});
  EXPECT_TRUE(inbox->got.empty()) << "nothing is delivered inside the call";
  EXPECT_EQ(engine->pendingHostMessages(), 3u);
  engine->Step();
  EXPECT_EQ(inbox->got, (std::vector<std::string>{"奖励 😀", "𠀀", ""}));
  for (std::thread::id t : inbox->threads) EXPECT_EQ(t, std::this_thread::get_id());
}

TEST_F(JniBridge, AMissingMethodIsNoSuchMethodAndLeavesNothingPending) {
  struct Case {
    std::string method;
    bool declared;  // HasMethod can only see what the class declares
  } cases[] = {
      {"Nothing", false},
      {"OneText", false},  // takes a String, not a String[]
      {"Static", false},   // not a method of the activity object
      {std::string("Record\0Fail", 11), false},
      {"Missing", true},  // declared, but throws NoSuchMethodError as a host built without it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bridge->HasMethod(c.method), c.declared) << c.method;
    EXPECT_THROW(HostBridge::Call(c.method, {"x"}), engine::NoSuchHostMethod) << c.method;
    EXPECT_FALSE(env->ExceptionCheck()) << c.method;
    HostBridge::Call("Record", {"after"});
    EXPECT_EQ(Seen(), (std::vector<std::string>{"5: U+0061 U+0066 U+0074 U+0065 U+0072"}))
        << c.method << ": the next call goes through, and the failed one recorded nothing";
  }
}

TEST_F(JniBridge, AThrowingMethodFailsWithItsExceptionAndLeavesNothingPending) {
  try {
    HostBridge::Call("Fail", {"x"});
    ADD_FAILURE() << "the call did not fail";
  } catch (const engine::NoSuchHostMethod& e) {
    ADD_FAILURE() << "a failing method is not a missing one: " << e.what();
  } catch (const engine::HostCallError& e) {
    EXPECT_NE(std::string(e.what()).find("java.lang.IllegalStateException: the host is busy"),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(env->ExceptionCheck());
  HostBridge::Call("Record", {"x"});
  EXPECT_EQ(Seen().size(), 1u);
}

TEST_F(JniBridge, WithoutACurrentActivityTheCallSaysSo) {
  SetCurrent(nullptr);
  EXPECT_TRUE(bridge->HasMethod("Record")) << "the answer is left to the call";
  EXPECT_THROW(HostBridge::Call("Record", {"x"}), engine::NoHostActivity);
  EXPECT_FALSE(env->ExceptionCheck());
  SetCurrent(activity);
  EXPECT_NO_THROW(HostBridge::Call("Record", {"x"}));
}

TEST_F(JniBridge, EveryLocalReferenceIsReleasedAlsoWhenTheCallFails) {
  // Each call passes two texts of 256 KiB. A bridge that kept its array or strings would hold
  // 50 MiB after 100 calls, in a VM of 32 MiB: the calls would run out of memory.
  const std::vector<std::string> big(2, std::string(256 * 1024, 'x'));
  for (const char* method : {"Drop", "Nothing", "Fail", "Missing"}) {
    for (int i = 0; i < 100; ++i) {
      try {
        HostBridge::Call(method, big);
      } catch (const engine::NoSuchHostMethod&) {
      } catch (const engine::HostCallError& e) {
        ASSERT_NE(std::string(e.what()).find("the host is busy"), std::string::npos)
            << method << ", call " << i << ": " << e.what();
      }
    }
  }
}

TEST_F(JniBridge, AThreadOfTheGamesOwnIsAttachedForItsCallsAndLeavesWhenItEnds) {
  int before = JavaThreads();
  std::thread t([] { HostBridge::Call("Record", {"from a thread"}); });
  t.join();
  EXPECT_EQ(Seen().size(), 1u);
  EXPECT_EQ(JavaThreads(), before) << "the thread is no longer attached";
}

TEST_F(JniBridge, AnAnswerWhileNoGameRunsIsDroppedWithALogLine) {
  engine.reset();
  engine::ScopedLogCapture log;
  HostBridge::Call("Answer", {"Inbox", "Take", "late"});
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "host message Take to \"Inbox\" dropped: the game is not running"}));
}

TEST_F(JniBridge, AMissingHolderClassIsRefusedNamingIt) {
  try {
    engine::JniHostActivity other(Vm(), "no/such/Holder");
    ADD_FAILURE() << "accepted";
  } catch (const engine::HostCallError& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/Holder is missing"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
