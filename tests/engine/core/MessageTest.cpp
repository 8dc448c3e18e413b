/*
 * Posts messages that name an object, an operation and a text, and checks that they reach a
 * behaviour or end as one line in the log. PostHostMessage only queues a message, and delivery
 * happens when the engine runs a frame. Receiver writes each call it gets into a list, which the
 * tests compare with the expected calls. One test posts from a second thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Engine;
using engine::GameObject;

namespace {

class Receiver : public engine::Behaviour {
 public:
  std::vector<std::string> got;
  void Ping() { got.push_back("Ping"); }
  void SetEmail(const std::string& v) { got.push_back("SetEmail:" + v); }
  void ShowTip() { got.push_back("ShowTip()"); }
  void ShowTip(const std::string& info) { got.push_back("ShowTip:" + info); }
  engine::Routine Later(const std::string& v) {
    // The entry is written one frame after delivery, so a test needs two frames to see it.
    co_await engine::NextFrame();
    got.push_back("Later:" + v);
  }
  // Lists the operations that a message can call by name. ShowTip stands for two overloads, of
  // which a message with text must reach the one that takes it, and Later has to be started as a
  // routine.
  LANERUNNER_OPERATIONS(Receiver, Ping, SetEmail, ShowTip, Later)
};

struct MessageCase {
  const char* name;
  engine::HostMessage message;
  std::vector<std::string> received;
  const char* logged;  // "" when nothing is logged
};

class HostMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(HostMessages, AreDeliveredBetweenFramesOrLoggedAndDropped) {
  const MessageCase& c = GetParam();
  Engine engine;
  engine::ScopedLogCapture log;
  auto* r = GameObject::Create("Zelk_EmailManager")->AddComponent<Receiver>();
  auto* hidden = GameObject::Create("Hidden")->AddComponent<Receiver>();
  hidden->gameObject()->SetActive(false);
  engine.PostHostMessage(c.message);
  EXPECT_TRUE(r->got.empty()) << "nothing is delivered outside a frame";
  engine.RunFrames(2);
  EXPECT_EQ(r->got, c.received);
  EXPECT_TRUE(hidden->got.empty());
  EXPECT_EQ(engine.pendingHostMessages(), 0u);
  // A dropped message is one line in the log, not one per frame or per component.
  const std::vector<std::string> lines = log.Lines();
  if (*c.logged) {
    ASSERT_EQ(lines.size(), 1u) << c.logged;
    // The expected text is looked for anywhere in the line, so the words around it may change
    // without breaking the case.
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  } else {
    EXPECT_TRUE(lines.empty());
  }
}

// The first four cases are delivered and log nothing; the last four are dropped with one line
// each. An inactive object is reported with the same wording as one that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostMessages,
    ::testing::Values(
        MessageCase{"with_text", {"Zelk_EmailManager", "SetEmail", "-1"}, {"SetEmail:-1"}, ""},
        MessageCase{
            "text_to_plain_operation_is_ignored", {"Zelk_EmailManager", "Ping", "x"}, {"Ping"}, ""},
        MessageCase{
            "overload_with_text", {"Zelk_EmailManager", "ShowTip", "hi"}, {"ShowTip:hi"}, ""},
        MessageCase{"routine_started", {"Zelk_EmailManager", "Later", "v"}, {"Later:v"}, ""},
        MessageCase{
            "unknown_object", {"Nobody", "Ping", ""}, {}, "no active object named \"Nobody\""},
        MessageCase{
            "inactive_object", {"Hidden", "Ping", ""}, {}, "no active object named \"Hidden\""},
        MessageCase{"unknown_operation",
                    {"Zelk_EmailManager", "Pong", ""},
                    {},
                    "SendMessage Pong has no receiver"},
        MessageCase{"malformed_target", {"", "Ping", ""}, {}, "malformed target"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HostMessagesThreads, MayBePostedFromAnotherThread) {
  Engine engine;
  auto* r = GameObject::Create("Target")->AddComponent<Receiver>();
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) engine.PostHostMessage({"Target", "Ping", ""});
  });
  // Joining first guarantees that all 100 messages are queued before the step, which must then
  // deliver them in a single frame.
  t.join();
  engine.Step();
  EXPECT_EQ(r->got.size(), 100u);
}

}  // namespace
