// The Java desktop host, behind the JNI host bridge in a real Java VM, against the C++ desktop
// host: the same calls under the same profile file take the same answers, at the same frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "sim/DesktopHost.h"
#include "sim/JavaHost.h"

namespace {

using ::testing::Contains;

// Every answer the hosts give, as "frame: object.method(text)".
std::vector<std::string>* g_trace = nullptr;

// Takes every answer either host may send and adds it to the trace. Each handler accepts a text,
// so an answer sent without one is written with empty brackets, as in "R.notAdult()". A handler
// must also be listed in LANERUNNER_OPERATIONS to be reached by its name.
class Receiver : public engine::Behaviour {
 public:
  void Note(const char* method, const std::string& text) {
    // The frame number goes first, so an answer that is right but one frame late makes the two
    // traces differ. g_trace must be set while answers can arrive, which Play sees to.
    g_trace->push_back(std::to_string(engine::Engine::Get().time().frameCount) + ": " +
                       gameObject()->name() + "." + method + "(" + text + ")");
  }
  void RewardCallBack(const std::string& t) { Note("RewardCallBack", t); }
  void Custom(const std::string& t) { Note("Custom", t); }
  void SetEmail(const std::string& t) { Note("SetEmail", t); }
  void setMoreGame(const std::string& t) { Note("setMoreGame", t); }
  void setPolicy(const std::string& t) { Note("setPolicy", t); }
  void SetMorGame(const std::string& t) { Note("SetMorGame", t); }
  void charSelectCallBack(const std::string& t) { Note("charSelectCallBack", t); }
  void capSelectCallBack(const std::string& t) { Note("capSelectCallBack", t); }
  void knifSelectCallBaxk(const std::string& t) { Note("knifSelectCallBaxk", t); }
  void otherSelectCallBack(const std::string& t) { Note("otherSelectCallBack", t); }
  void notRealName(const std::string& t) { Note("notRealName", t); }
  void notAdult(const std::string& t) { Note("notAdult", t); }
  void EmailWork1(const std::string& t) { Note("EmailWork1", t); }
  void EmailWork2(const std::string& t) { Note("EmailWork2", t); }
  void EmailWork3(const std::string& t) { Note("EmailWork3", t); }
  void AppNameWork(const std::string& t) { Note("AppNameWork", t); }
  void AppChannelWork(const std::string& t) { Note("AppChannelWork", t); }
  void SendEmailWork(const std::string& t) { Note("SendEmailWork", t); }
  void getEmailCodeCallBack(const std::string& t) { Note("getEmailCodeCallBack", t); }
  void CleanPackageCallBack(const std::string& t) { Note("CleanPackageCallBack", t); }
  LANERUNNER_OPERATIONS(Receiver, RewardCallBack, Custom, SetEmail, setMoreGame, setPolicy,
                        SetMorGame, charSelectCallBack, capSelectCallBack, knifSelectCallBaxk,
                        otherSelectCallBack, notRealName, notAdult, EmailWork1, EmailWork2,
                        EmailWork3, AppNameWork, AppChannelWork, SendEmailWork,
                        getEmailCodeCallBack, CleanPackageCallBack)
};

// One call of the script: the method and the texts to pass, which may deliberately be too few for
// it.
struct Call {
  const char* method;
  std::vector<std::string> args;
};

// Every method of the game's table, in each shape the game uses, and some it does not.
const std::vector<Call> kCalls = {
    {"ShowADOnPlay", {}},
    {"ShowOPPO", {}},
    {"ShowTestTable", {}},
    {"ShowVideo", {"R"}},
    {"ShowVideo", {"R", "Custom"}},
    {"ShowVideo", {"R", "Custom", "奖励 😀"}},
    {"ShowVideo", {}},
    {"SetEmail", {"R"}},
    {"SetEmail", {"R", "Custom", "test"}},
    {"SetMoreGame", {"R"}},
    {"SetMoreGame", {"R", "Custom", "test"}},
    {"SetPolicy", {"R"}},
    {"SetMorGame", {"R"}},
    {"charSelect", {"3"}},
    {"capSelect", {"4"}},
    {"knifSelect", {"5"}},
    {"otherSelect", {"6"}},
    {"RealName", {}},
    {"GetServiceEmail", {"R"}},
    {"GetPlayerID", {"R", "SendEmailWork"}},
    {"GetPlayerID", {"R"}},
    {"getEmailCode", {"R", "getEmailCodeCallBack"}},
    {"CleanPackageData", {}},
    {"BagGift", {"𠀀"}},
    {"adQuit", {}},
};

// What one run leaves behind, in a form that can be compared between the two hosts. calls holds
// the refusals first, in the order met, and after them the calls the host took.
struct Trace {
  std::vector<std::string> calls, answers, log;
  bool quit = false;
};

std::string WriteProfile(const std::string& json) {
  static int n = 0;
  // The process number keeps test programs running at the same time apart, and the counter keeps
  // files within one program apart.
  std::string file = testing::TempDir() + "java-host-" + std::to_string(::getpid()) + "-" +
                     std::to_string(++n) + ".json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before its name is returned.
  std::ofstream(file) << json;
  return file;
}

enum class Kind { Desktop, Java };

// Runs the whole script of calls against one kind of host in a fresh engine. Both kinds go through
// the same HostBridge and the same steps, so a difference between two traces comes from the hosts
// and not from how they were driven.
Trace Play(Kind kind, const std::string& profileFile) {
  Trace t;
  g_trace = &t.answers;
  // Made before the engine, so it outlives the engine and also catches what is logged while the
  // hosts start.
  engine::ScopedLogCapture log;
  engine::Engine engine;
  // The objects that answers may be addressed to: R is named in the calls' texts and in one of the
  // profiles, the others serve answers whose call names no object.
  for (const char* name : {"R", "ShopManager", "Anti_addiction", "Zelk_LogOutButton"})
    engine::GameObject::Create(name)->AddComponent<Receiver>();
  std::shared_ptr<sim::DesktopHost> desktop;
  std::shared_ptr<sim::JavaHost> java;
  if (kind == Kind::Desktop) {
    desktop = std::make_shared<sim::DesktopHost>(sim::HostProfile::Load(profileFile));
    engine::HostBridge::SetActivity(desktop);
    // The activity only takes calls; the clock module is what moves the host along with the
    // engine's frames, so both have to be set.
    engine.module<sim::DesktopHostClock>().SetHost(desktop);
  } else {
    // The option makes the Java VM check the bridge's use of JNI more strictly than it does by
    // default.
    java = sim::JavaHost::Start(profileFile, {"-Xcheck:jni"});
    engine::HostBridge::SetActivity(java->activity());
    engine.module<sim::JavaHostClock>().SetHost(java);
  }
  engine.Step();
  for (const Call& c : kCalls) {
    try {
      engine::HostBridge::Call(c.method, c.args);
    } catch (const engine::NoSuchHostMethod& e) {
      // The message is kept whole, so both hosts must refuse a method they lack in the same words.
      t.calls.push_back(std::string("refused: ") + e.what());
    } catch (const engine::HostCallError&) {
      // Here only the call is written down, not the exception's message, so the two sides need to
      // agree on what is refused but not on this text.
      t.calls.push_back("refused for its texts: " + sim::DesktopHost::Describe({c.method, c.args}));
    }
    // One frame for each call, refused or not, which gives the answers distinct frame numbers and
    // shows which call they belong to.
    engine.Step();
  }
  // Leaves time for delayed answers, such as the reward at the end of a video, before the trace is
  // closed.
  engine.RunGameSeconds(4);
  for (auto& c : desktop ? desktop->TakeCalls() : java->TakeCalls())
    t.calls.push_back(sim::DesktopHost::Describe(c));
  t.log = log.Lines();
  t.quit = engine.quitRequested();
  // Taken off before the hosts and the engine go out of scope, so the next run starts without an
  // activity.
  engine::HostBridge::SetActivity(nullptr);
  // The pointer aims at this call's own Trace and must not outlive it.
  g_trace = nullptr;
  return t;
}

TEST(JavaHost, AnswersAsTheDesktopHostDoesFromTheSameProfileFile) {
  struct Case {
    const char* name;
    std::string profile;
    // These guard against two hosts that agree only because neither answers: each text must turn
    // up somewhere in the desktop host's trace.
    std::vector<std::string> some;  // answers the case is about
  } cases[] = {
      {"the shipped profile", "", {"R.SetEmail(10086)", "R.Custom(奖励 😀)"}},
      {"a contrary host",
       R"({"without": ["ShowOPPO", "SetPolicy"], "SetEmail": "-1", "SetMorGame": "-1",
           "ShowVideo": {"reward": false}, "purchases": {"capSelect": false},
           "shopObject": "R", "RealName": "notAdult", "realNameObject": "R",
           "GetServiceEmail": {"EmailWork2": "客服@例子", "AppNameWork": "😀跑酷"},
           "GetPlayerID": "玩家𠀀", "getEmailCode": null, "CleanPackageData": false})",
       {"R.SetEmail(-1)", "R.notAdult()", "R.AppNameWork(😀跑酷)"}},
      {"a video that answers at once and a short list of methods written last",
       R"({"ShowVideo": {"afterSeconds": 0}, "methods": ["ShowVideo", "SetEmail", "RealName"],
           "without": ["RealName"]})",
       {"R.RewardCallBack()"}},
  };
  for (const Case& c : cases) {
    // An empty profile stands for the shipped file, so the defaults are compared as well; other
    // texts are written to a file because both hosts are to read the same bytes.
    std::string file = c.profile.empty() ? std::string(LANERUNNER_DATA_ROOT) + "/host-default.json"
                                         : WriteProfile(c.profile);
    Trace desktop = Play(Kind::Desktop, file);
    Trace java = Play(Kind::Java, file);
    EXPECT_EQ(java.calls, desktop.calls) << c.name;
    EXPECT_EQ(java.answers, desktop.answers) << c.name;
    EXPECT_EQ(java.log, desktop.log) << c.name;
    EXPECT_EQ(java.quit, desktop.quit) << c.name;
    for (const std::string& answer : c.some) {
      bool found = false;
      // Searched as a part of the line, since each answer begins with a frame number that the case
      // does not state. Looking in one trace is enough, as the two were compared above.
      for (const std::string& a : desktop.answers) found |= a.find(answer) != std::string::npos;
      EXPECT_TRUE(found) << c.name << ": no answer " << answer;
    }
  }
}

TEST(JavaHost, DeclaresEveryMethodOfTheGamesTable) {
  engine::Engine engine;
  auto java = sim::JavaHost::Start(sim::HostProfile::Default(), {"-Xcheck:jni"});
  for (const std::string& m : sim::HostProfile::AllMethods())
    EXPECT_TRUE(java->activity()->HasMethod(m)) << m;
  // A name outside the table must be denied, otherwise a HasMethod that says yes to everything
  // would pass the loop.
  EXPECT_FALSE(java->activity()->HasMethod("ShowRocket"));
}

TEST(JavaHost, RefusesABadProfileWithTheDesktopHostsWords) {
  engine::Engine engine;
  // The number 1 is not accepted in place of true, so the Java host must be as strict about types
  // as the C++ one.
  std::string file = WriteProfile(R"({"ShowVideo": {"reward": 1}})");
  try {
    sim::JavaHost::Start(std::filesystem::path(file));
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    // The whole message is compared, including the path exactly as it was passed in.
    EXPECT_EQ(std::string(e.what()),
              "host profile " + file + ": \"ShowVideo.reward\" must be true or false");
  }
}

}  // namespace
