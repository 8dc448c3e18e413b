/*
 * Drives the desktop host with the calls a game makes and checks its answers, refusals, ad covers
 * and record of calls. A profile parsed from JSON decides what the host answers; Invoke takes a
 * method name and its texts, and the answer reaches a component on a named game object when the
 * engine next steps. Tests that wait for an answer therefore create the engine and the receiving
 * object, invoke, and only then run frames. With ShowAdsInWindow(true) ad calls go through the
 * engine's AdOverlay module, and the tests watch both the overlay and the game under it. TakeCalls
 * hands over the record and empties it, so one check's calls do not leak into the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sim/AdOverlay.h"
#include "sim/DesktopHost.h"

namespace {

TEST(HostProfile, BadProfilesAreRefusedNamingTheFileAndTheFault) {
  struct Case {
    const char* text;
    // A part of the message is enough here, so a case may give only the words that matter; the
    // prefix with the file's name is checked separately for every case.
    const char* fault;
  } cases[] = {
      {"{ not json", "my.json: line 1, column 4: not valid JSON: invalid literal"},
      {"{\n\"ShowVideo\": {\"afterSeconds\": 1e400}}",
       "my.json: line 2, column 35: the number 1e400 is out of range"},
      {"{\"SetEmail\": \"\xc3\"}",
       "my.json: line 1, column 16: not valid JSON: invalid string: "
       "ill-formed UTF-8 byte"},
      {"[1, 2]", "must be a JSON object"},
      {R"({"ShowRocket": true})", "unknown method or setting \"ShowRocket\""},
      {R"({"without": ["ShowRocket"]})", "unknown method \"ShowRocket\""},
      {R"({"SetEmail": 10086})", "\"SetEmail\" must be a text"},
      {R"({"ShowVideo": {"reward": "yes"}})", "\"ShowVideo.reward\" must be true or false"},
      {R"({"ShowVideo": {"afterSeconds": -1}})", "afterSeconds\" must be a number >= 0"},
      {R"({"RealName": "maybe"})", "\"RealName\" must be"},
      {R"({"purchases": {"hatSelect": true}})", "unknown method \"hatSelect\""},
  };
  for (auto& c : cases) {
    try {
      sim::HostProfile::Parse(c.text, "my.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("host profile my.json: "), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
      // The JSON library's own exception tag must not show through: whoever edits a profile gets
      // the fault in the host's words.
      EXPECT_EQ(what.find("json.exception"), std::string::npos) << what;
    }
  }
  // A file that cannot be read fails with the same exception type as a bad text, so a caller needs
  // one handler for both.
  EXPECT_THROW(sim::HostProfile::Load("/no/such/profile.json"), std::runtime_error);
}

TEST(HostProfile, TheShippedDefaultIsACooperativeHostWithEveryMethod) {
  auto file = std::filesystem::path(LANERUNNER_DATA_ROOT) / "host-default.json";
  sim::HostProfile p = sim::HostProfile::Load(file);
  // Only the counts are compared, so a method added to AllMethods but left out of the default
  // profile fails here without being named.
  EXPECT_EQ(p.methods.size(), sim::HostProfile::AllMethods().size());
  EXPECT_TRUE(p.videoRewards);
  // The text "-1" is the answer that hides an entry, so any other text counts as shown.
  for (const std::string& shown : {p.setEmail, p.setMorGame, p.setMoreGame, p.setPolicy})
    EXPECT_NE(shown, "-1") << "nothing hidden";
  for (const auto& [method, grants] : p.purchases) EXPECT_TRUE(grants) << method;
  EXPECT_EQ(p.realName, "none") << "an adult player with a real name";
  EXPECT_TRUE(p.emailCode.has_value());
  EXPECT_FALSE(p.playerId.empty());
}

// Writes down each answer in the order it arrives, with a short tag for the method that took it.
// The method names must match those the host sends to the letter, odd spellings included, and must
// be listed in LANERUNNER_OPERATIONS. notAdult takes no text while the others take one, so both
// shapes of handler are exercised.
class Receiver : public engine::Behaviour {
 public:
  std::vector<std::string> got;
  void SetEmail(const std::string& v) { got.push_back("SetEmail " + v); }
  void setPolicy(const std::string& v) { got.push_back("setPolicy " + v); }
  void knifSelectCallBaxk(const std::string& v) { got.push_back("knife " + v); }
  void notAdult() { got.push_back("notAdult"); }
  void EmailWork1(const std::string& v) { got.push_back("EmailWork1 " + v); }
  void AppChannelWork(const std::string& v) { got.push_back("AppChannelWork " + v); }
  LANERUNNER_OPERATIONS(Receiver, SetEmail, setPolicy, knifSelectCallBaxk, notAdult, EmailWork1,
                        AppChannelWork)
};

TEST(DesktopHost, AnswersAsTheProfileSaysBetweenFrames) {
  engine::Engine engine;
  // Shop and real-name answers carry no object name in the call, so the profile points both at R,
  // the one object that exists here.
  auto p = sim::HostProfile::Parse(
      R"({"SetEmail": "-1", "SetPolicy": "7", "RealName": "notAdult", "realNameObject": "R",
          "shopObject": "R", "purchases": {"capSelect": false}})",
      "test");
  sim::DesktopHost host(p);
  auto* r = engine::GameObject::Create("R")->AddComponent<Receiver>();
  host.Invoke("SetEmail", {"R"});
  // The third text, "1", is not echoed: the answer carries the profile's "7".
  host.Invoke("SetPolicy", {"R", "setPolicy", "1"});
  host.Invoke("knifSelect", {"4"});
  // The profile refuses this purchase, so no answer for it appears below, yet the call still
  // counts among the six taken.
  host.Invoke("capSelect", {"2"});
  host.Invoke("RealName", {});
  host.Invoke("GetServiceEmail", {"R"});
  EXPECT_TRUE(r->got.empty()) << "answers arrive as host messages, between frames";
  engine.Step();
  // Answers come in the order of the calls, and GetServiceEmail alone gives two of them,
  // EmailWork1 and AppChannelWork.
  EXPECT_EQ(r->got, (std::vector<std::string>{"SetEmail -1", "setPolicy 7", "knife 4", "notAdult",
                                              "EmailWork1 客服邮箱：", "AppChannelWork 桌面"}));
  // Six invocations were made, and taking them empties the record, which the next line confirms.
  EXPECT_EQ(host.TakeCalls().size(), 6u);
  EXPECT_TRUE(host.TakeCalls().empty());
}

// The game's table of host methods says how many texts each takes; a call with another number
// is the game's fault, which the host says and refuses rather than answering it somehow.
TEST(DesktopHost, RefusesACallWithTextsTheTableDoesNotGiveItsMethod) {
  engine::Engine engine;
  engine::ScopedLogCapture log;
  struct Case {
    const char* method;
    std::vector<std::string> texts;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"ShowADOnPlay", {}, ""},
      {"ShowADOnPlay", {"x"}, "ShowADOnPlay takes no texts, not 1"},
      {"ShowVideo", {}, "ShowVideo takes 1, 2 or 3 texts, not 0"},
      {"ShowVideo", {"R", "M", "v"}, ""},
      {"SetEmail", {"R", "M"}, "SetEmail takes 1 or 3 texts, not 2"},
      {"SetEmail", {"R"}, ""},
      {"GetPlayerID", {"R"}, "GetPlayerID takes 2 texts, not 1"},
      {"charSelect", {"1", "2"}, "charSelect takes 1 text, not 2"},
  };
  sim::DesktopHost host;
  for (const Case& c : cases) {
    // Describe gives the same text the host puts into its log line, so the expected line can be
    // built from it.
    const std::string call = sim::DesktopHost::Describe({c.method, c.texts});
    // An empty refusal has the terminating zero as its first character, which marks a call that
    // must be accepted.
    if (!*c.refusal) {
      EXPECT_NO_THROW(host.Invoke(c.method, c.texts)) << call;
      // Taking the call here also clears the record, so a later refused case can expect to find it
      // empty.
      EXPECT_EQ(host.TakeCalls().size(), 1u) << call;
      continue;
    }
    try {
      host.Invoke(c.method, c.texts);
      ADD_FAILURE() << call << " taken";
    } catch (const engine::HostCallError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    // The refusal must be the newest line of the log, so anything the host logs after refusing
    // would fail this check.
    EXPECT_EQ(log.Lines().back(), "host: refused " + call + ": " + c.refusal);
    EXPECT_TRUE(host.TakeCalls().empty()) << call << " is not kept as a call";
  }
}

}  // namespace

namespace {

// Counts rewards through a handler without a text, although the call below also passes an empty
// reward text.
class Rewarded : public engine::Behaviour {
 public:
  int granted = 0;
  void RewardCallBack() { ++granted; }
  LANERUNNER_OPERATIONS(Rewarded, RewardCallBack)
};

// Frames of the host's (real) time: under a cover the game's time stands still.
void RealSeconds(engine::Engine& engine, double seconds) {
  // Sixty frames make a second. Adding 0.5 before the cast rounds to the nearest frame instead of
  // cutting down: 1.5 s gives 90.5, hence 90 frames.
  engine.RunFrames(static_cast<int64_t>(seconds * 60 + 0.5));
}

TEST(DesktopHostInAWindow, ShowsTheVideoAndGrantsOnlyWhenItPlaysToTheEnd) {
  engine::Engine engine;
  auto p = sim::HostProfile::Default();
  // The two waits below lie on either side of this length: after 1.5 s the video still plays, and
  // after 2.5 s in all it has ended and granted its reward.
  p.videoSeconds = 2;
  sim::DesktopHost host(p);
  host.ShowAdsInWindow(true);
  auto* r = engine::GameObject::Create("Receiver")->AddComponent<Rewarded>();
  auto& overlay = engine.module<sim::AdOverlay>();

  host.Invoke("ShowVideo", {"Receiver", "RewardCallBack", ""});
  EXPECT_TRUE(overlay.showing());
  RealSeconds(engine, 1.5);
  EXPECT_EQ(r->granted, 0);
  RealSeconds(engine, 1);
  EXPECT_FALSE(overlay.showing());
  EXPECT_EQ(r->granted, 1);

  host.Invoke("ShowVideo", {"Receiver", "RewardCallBack", ""});
  RealSeconds(engine, 0.5);
  overlay.Skip();
  // Waits beyond the whole length of the video, so a reward that was merely late would still be
  // caught.
  RealSeconds(engine, 3);
  EXPECT_EQ(r->granted, 1) << "a skipped video grants nothing";

  host.Invoke("ShowADOnFinish", {});
  EXPECT_TRUE(overlay.showing());
  overlay.Close();
  // Called straight after the close with no frames between, so the rest period cannot have passed.
  host.Invoke("ShowADOnFinish", {});
  EXPECT_FALSE(overlay.showing()) << "after an interstitial the host rests before the next";
  host.Invoke("ShowADOnPlay", {});
  EXPECT_FALSE(overlay.showing()) << "in-play calls are a toast, not a cover";
  // The toast is found by its object name, so renaming that object in the host breaks this lookup
  // and the one after the wait.
  engine::GameObject* toast = engine::GameObject::Find("Toast");
  ASSERT_NE(toast, nullptr) << "the toast shows";
  EXPECT_EQ(toast->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text(),
            "宿主: ShowADOnPlay()");
  RealSeconds(engine, 2);
  EXPECT_EQ(engine::GameObject::Find("Toast"), nullptr) << "and goes by itself";
}

// Counts the frames the game runs and the clicks on a button that fills the screen.
class Game : public engine::Behaviour {
 public:
  void Update() override { ++updates; }
  int updates = 0, clicks = 0;
};

TEST(DesktopHostInAWindow, ACoverPausesTheGameUntilItClosesAndAToastDoesNot) {
  engine::Engine engine;
  sim::DesktopHost host;
  host.ShowAdsInWindow(true);
  auto& overlay = engine.module<sim::AdOverlay>();
  engine::GameObject* canvas = engine::GameObject::CreateUI("GameCanvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* button = engine::GameObject::CreateUI("Everywhere", canvas->transform());
  // Stretched over the whole canvas, so that a tap anywhere outside a cover's panel would land on
  // the button if it got through.
  static_cast<engine::RectTransform*>(button->transform())->Stretch();
  button->AddComponent<engine::Image>();
  auto* game = canvas->AddComponent<Game>();
  button->AddComponent<engine::Button>()->onClick.AddListener([game] { ++game->clicks; });
  // Press and release go into separate frames, so a tap costs two steps. The time and update
  // checks below have to allow for that.
  auto tap = [&](engine::Vector2 at) {
    engine.input().Queue({engine::InputEvent::Kind::PointerDown, at});
    engine.Step();
    engine.input().Queue({engine::InputEvent::Kind::PointerUp, at});
    engine.Step();
  };
  engine.RunFrames(2);
  // A control: without a click that works now, the unchanged click count under a cover would prove
  // nothing.
  tap({40, 40});
  ASSERT_EQ(game->clicks, 1) << "the game's button takes a tap";

  struct Case {
    const char* method;
    std::vector<std::string> texts;
    bool covers;
  } cases[] = {{"ShowADOnFinish", {}, true},
               {"ShowVideo", {"Receiver"}, true},
               {"ShowOPPO", {}, true},
               {"ShowADOnPlay", {}, false},
               {"ShowADOnStart", {}, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.method);
    // At 60 frames a second this is 660 frames, run before the call because an interstitial asked
    // for too early would not show and its case would fail.
    RealSeconds(engine, 11);  // past the host's rest after an interstitial
    host.Invoke(c.method, c.texts);
    // Read after the call but before any frame runs, so even a single update under the cover shows
    // up as a difference.
    const int updates = game->updates, clicks = game->clicks;
    const double time = engine::Time::time();
    RealSeconds(engine, 0.5);
    tap({40, 40});  // outside the cover's panel, on the game's button under it
    EXPECT_EQ(overlay.showing(), c.covers);
    EXPECT_EQ(engine.applicationPaused(), c.covers);
    if (c.covers) {
      EXPECT_EQ(game->updates, updates) << "the game does not run under a cover";
      // Exact equality is meant: game time must not creep by even a fraction of a frame during the
      // half second and the tap.
      EXPECT_EQ(engine::Time::time(), time) << "its time stands still";
      EXPECT_EQ(game->clicks, clicks) << "no touch gets through to it";
      overlay.Close();
      // The pause is checked one step after the close, so the engine has a frame in which to lift
      // it.
      engine.Step();
      EXPECT_FALSE(engine.applicationPaused());
    }
    engine.Step();
    EXPECT_GT(game->updates, updates) << "the game runs again";
    EXPECT_GT(engine::Time::time(), time);
    if (!c.covers) {
      // The toast lets the tap through, so exactly the one click made above is added.
      EXPECT_EQ(game->clicks, clicks + 1);
    }
  }
}

}  // namespace

namespace {

// An hour of play makes tens of thousands of host calls (an ad call with every swipe); a
// session that never reads them must not keep them all.
TEST(DesktopHost, KeepsOnlyTheLatestCallsWhenNobodyTakesThem) {
  sim::DesktopHost host;
  // Five times the kept number is well past the upper bound checked below, so the host has to drop
  // calls at least once.
  const size_t made = 5 * sim::DesktopHost::kKeptCalls;
  for (size_t i = 0; i < made; ++i) host.Invoke("charSelect", {std::to_string(i)});
  const std::vector<sim::DesktopHost::Call> calls = host.TakeCalls();
  EXPECT_GE(calls.size(), sim::DesktopHost::kKeptCalls);
  // The record may grow to twice the kept number before it is cut back, so the exact size is left
  // open and only the range is fixed.
  EXPECT_LE(calls.size(), 2 * sim::DesktopHost::kKeptCalls);
  ASSERT_FALSE(calls.empty());
  // The latest, in order, without a gap.
  for (size_t i = 0; i < calls.size(); ++i)
    ASSERT_EQ(calls[i].args, std::vector<std::string>{std::to_string(made - calls.size() + i)});
  EXPECT_TRUE(host.TakeCalls().empty());
}

}  // namespace
