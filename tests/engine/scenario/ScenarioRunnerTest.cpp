/*
 * Feeds scenario text to a ScenarioRunner attached to a live engine and judges each command by
 * three things: the bool it returns, the JSON lines it writes to a string stream, and what it did
 * to the engine. The Runner fixture holds that trio and registers a "probe" scene whose PointerLog
 * object notes pointer presses as game code sees them. Time, the log and the scene list are
 * reached through static calls, so commands build on what earlier ones in the same test left
 * behind. The hash tests go round the fixture and build a fresh engine per run, because there the
 * seed must vary.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scenario/InputText.h"
#include "engine/scenario/ScenarioRunner.h"

using engine::ScenarioRunner;

namespace {

// Runs of spaces separate words, so two spaces in "a b  c" give no empty word, whereas a quoted ""
// does count as one. Inside quotes a backslash makes the next quote literal. A quote left open
// throws ScenarioError instead of guessing where the word ends.
TEST(ScenarioSplit, QuotesKeepSpacesAndEscapes) {
  struct Case {
    std::string line;
    ScenarioRunner::Args words;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"message \"Zelk ADManager\" Show", {"message", "Zelk ADManager", "Show"}},
      {"say \"a \\\"b\\\" c\"", {"say", "a \"b\" c"}},
      {"empty \"\"", {"empty", ""}},
      {"中文 名字", {"中文", "名字"}},
  };
  for (auto& c : cases) EXPECT_EQ(ScenarioRunner::Split(c.line), c.words) << c.line;
  EXPECT_THROW(ScenarioRunner::Split("bad \"quote"), engine::ScenarioError);
}

// Records the primary pointer as the game would see it.
class PointerLog : public engine::Behaviour {
 public:
  std::vector<std::string> seen;
  // The position is read once per frame, after that frame's events have been applied, so a press
  // at 10,20 followed by a move to 30,40 in one frame is noted as "down 30,40". Down is tested
  // before up, which fixes their order if both fall in one frame. Coordinates are cut to whole
  // numbers.
  void Update() override {
    using engine::Input;
    auto p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0))
      seen.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    if (Input::GetMouseButtonUp(0))
      seen.push_back("up " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  // Target of "message Probe Echo one", which leaves "echo[one]" in the log. The brackets let
  // expect-log match the whole argument, not just a part of it.
  void Echo(const std::string& t) { engine::Log::Info("echo[" + t + "]"); }
  LANERUNNER_OPERATIONS(PointerLog, Echo)
};

// Members are built from top to bottom and destroyed in reverse, so the runner receives a stream
// that already exists and the engine outlives both. The constructor body runs last, which means
// the scene is registered while the engine is alive. Registering does not load it: a test has to
// run "scene probe" first.
class Runner : public ::testing::Test {
 protected:
  Runner() : engine(Config()), runner(out) {
    engine::SceneManager::Register(
        "probe", -1, [] { engine::GameObject::Create("Probe")->AddComponent<PointerLog>(); });
  }
  // The tests count on 800x600: swipes start at its centre, 400,300, and the "screen 640x480"
  // command has to be refused because the sizes differ.
  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }
  // Looks the object up again on each call, so it follows a reloaded scene. The result of Find is
  // used without a null check, so call it after "scene probe" has succeeded.
  PointerLog* probe() { return engine::GameObject::Find("Probe")->GetComponent<PointerLog>(); }
  engine::Engine engine;
  std::ostringstream out;
  ScenarioRunner runner;
};

// A swipe travels a quarter of the screen along its axis: left goes from 400 to 400 - 800/4 = 200,
// and up from 300 to 300 + 600/4 = 450, as y grows upwards. The second swipe starts from the
// centre again, not from where the first one ended.
TEST_F(Runner, SwipesGoThroughThePointerFromTheScreenCentre) {
  ASSERT_TRUE(runner.RunLines({"scene probe", "swipe left", "swipe up"}));
  EXPECT_EQ(probe()->seen,
            (std::vector<std::string>{"down 400,300", "up 200,300", "down 400,300", "up 400,450"}));
}

// Five lines go in and three come out, as the comment and the blank line echo nothing. Reading
// with getline also proves that an echo holds no raw line break.
TEST_F(Runner, EveryCommandEchoesOneJsonLine) {
  ASSERT_TRUE(runner.RunLines({"# comment", "", "scene probe", "frames 3", "print object Probe"}));
  std::istringstream in(out.str());
  std::vector<nlohmann::json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["cmd"], "scene");
  EXPECT_EQ(lines[1]["cmd"], "frames");
  EXPECT_EQ(lines[2]["object"]["name"], "Probe");
  for (auto& l : lines) EXPECT_TRUE(l["ok"].get<bool>());
}

// In a window each frame is the window's whole frame: every command that runs frames runs
// them through the frame runner, and one that ends the session ends the scenario.
TEST_F(Runner, EveryFrameOfEveryCommandGoesThroughTheFrameRunner) {
  int frames = 0;
  // The frame runner takes over stepping, so it has to call engine.Step() itself. Returning true
  // lets the command carry on; returning false ends it with an error.
  runner.SetFrameRunner([&] {
    ++frames;
    engine.Step();
    return true;
  });
  // Half a second is 30 frames, so a frame is 1/60 s. The cases depend on their order: those
  // before "at 50" use 2+3+30+3+1+1+1+1+0 = 42 frames, leaving 8 to reach 50. "at 55 press 2 2"
  // then runs just 4, stopping at 54 so that the press falls in frame 55 itself. "until" costs
  // nothing when its condition already holds. Adding a case above "at 50" changes its count.
  struct Case {
    std::string line;
    int frames;
  } cases[] = {{"scene probe", 2},        {"frames 3", 3},
               {"seconds 0.5", 30},       {"swipe left", 3},
               {"press 1 1", 1},          {"release 1 1", 1},
               {"key a down", 1},         {"message Probe Echo x", 1},
               {"until Probe active", 0}, {"at 50", 8},
               {"at 55 press 2 2", 4}};
  for (const Case& c : cases) {
    // Both counters are compared: a command that stepped the engine directly would raise the
    // engine's count but not this one.
    const int before = frames;
    const int64_t engineBefore = engine::Time::frameCount();
    ASSERT_TRUE(runner.RunLine(c.line)) << c.line << ": " << runner.lastError();
    EXPECT_EQ(frames - before, c.frames) << c.line;
    EXPECT_EQ(engine::Time::frameCount() - engineBefore, c.frames)
        << c.line << ": a frame ran past it";
  }
  runner.SetFrameRunner([] { return false; });
  EXPECT_FALSE(runner.RunLine("frames 10"));
  EXPECT_NE(runner.lastError().find("the window was closed"), std::string::npos)
      << runner.lastError();
}

// Stops game time at a moment, for a while of real time or for good.
class Freezer : public engine::Behaviour {
 public:
  double at = 1;    // game time
  double hold = 0;  // real seconds; < 0: for good
  // Freezes once: frozenAt keeps its value after the thaw, so the first branch cannot run again.
  // The length of the stop is measured in real time because game time does not advance at scale 0.
  // With a negative hold the second branch never runs, and the scale stays 0 until other code
  // resets it.
  void Update() override {
    using engine::Time;
    if (frozenAt < 0 && Time::time() >= at) {
      Time::SetTimeScale(0);
      frozenAt = Time::realtimeSinceStartup();
    }
    if (frozenAt >= 0 && hold >= 0 && Time::realtimeSinceStartup() - frozenAt >= hold)
      Time::SetTimeScale(1);
  }
  double frozenAt = -1;
};

// A wait in game seconds waits through a short stop of game time (a loading screen's), and
// fails, rather than spin, when game time stands still until someone presses something.
TEST_F(Runner, AWaitInGameSecondsOutlastsAShortStopAndFailsOnOneForGood) {
  struct Case {
    double hold;
    bool ok;
  } cases[] = {{2, true}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    ASSERT_TRUE(runner.RunLine("scene probe"));
    // Game time carries over from one case to the next, so the moments are taken relative to this
    // start.
    const double start = engine::Time::time();
    auto* freezer = engine::GameObject::Create("Freezer")->AddComponent<Freezer>();
    freezer->at = start + 1;
    freezer->hold = c.hold;
    EXPECT_EQ(runner.RunLine("seconds 3"), c.ok) << runner.lastError();
    if (c.ok) {
      // The small allowance covers rounding when many frame times are added up.
      EXPECT_GE(engine::Time::time() - start, 3 - 1e-6);
    } else {
      EXPECT_NE(runner.lastError().find("game time stood still at "), std::string::npos)
          << runner.lastError();
      // The clock should have stopped one second in; 0.05 s allows about three frames of 1/60 s.
      EXPECT_NEAR(engine::Time::time() - start, 1, 0.05);
    }
    // The freezer with a negative hold leaves the scale at 0, which would stall whatever waits on
    // game time next.
    engine::Time::SetTimeScale(1);
  }
}

// Each match moves a mark to just past the line it found. Once the JSON line has matched,
// "echo[one]" lies before the mark, so asking for it again fails although it was logged.
TEST_F(Runner, ExpectLogOnlyLooksPastThePreviousMatch) {
  ASSERT_TRUE(runner.RunLines(
      {"scene probe", "message Probe Echo one", "message Probe Echo {\"isEnded\":true}"}));
  EXPECT_TRUE(runner.RunLine("expect-log echo[one]"));
  EXPECT_TRUE(runner.RunLine("expect-log echo[{\"isEnded\":true}]"))
      << "JSON texts pass as written";
  EXPECT_FALSE(runner.RunLine("expect-log echo[one]")) << "already matched before the mark";
  EXPECT_NE(runner.lastError().find("no log line since the previous expect-log"),
            std::string::npos);
}

// Fields are named as print shows them, with a dot and an index into a list: position.1 is y. A
// wrong value and an unknown field give different errors.
TEST_F(Runner, ExpectChecksWhatPrintShowsAndUntilWaitsForAPosition) {
  ASSERT_TRUE(runner.RunLines({"scene probe"}));
  EXPECT_TRUE(runner.RunLine("expect object Probe activeSelf true"));
  EXPECT_TRUE(runner.RunLine("expect object Probe position.1 0"));
  EXPECT_FALSE(runner.RunLine("expect object Probe activeSelf false"));
  EXPECT_NE(runner.lastError().find("object activeSelf is true, not false"), std::string::npos);
  EXPECT_FALSE(runner.RunLine("expect object Probe nothing 1"));
  EXPECT_NE(runner.lastError().find("has no field \"nothing\""), std::string::npos);
  auto* probe = engine::GameObject::Find("Probe");
  // Adds 1 to z each frame, so z passes 30 at a known pace. Stopping in the first frame that meets
  // the condition leaves z from 30 to just under 31; one frame too many would reach 31.
  struct Mover : engine::Behaviour {
    void Update() override { transform()->Translate({0, 0, 1}, engine::Space::World); }
  };
  probe->AddComponent<Mover>();
  EXPECT_TRUE(runner.RunLine("until Probe z >= 30"));
  EXPECT_GE(probe->transform()->position().z, 30.f);
  EXPECT_LT(probe->transform()->position().z, 31.f);
  // z only grows here, so this condition can never come true and the wait must end by its timeout,
  // the trailing 0.5.
  EXPECT_FALSE(runner.RunLine("until Probe z <= -5 0.5"));
  EXPECT_NE(runner.lastError().find("after 0.500000 s"), std::string::npos);
}

// Each reason is looked for as a part of the error. No scene is loaded, so the "until" lines name
// an object that does not exist and must still fail on their TIMEOUT: the number is checked before
// the object matters. The frame limit matches the limit in seconds, 86400 * 60 = 5184000, and the
// largest seed is 2^64 - 1.
TEST_F(Runner, BadCommandsFailWithAReason) {
  struct Case {
    std::string line, reason;
  } cases[] = {
      {"jump", "unknown command \"jump\""},
      {"frames many", "N must be a whole number"},
      {"frames", "usage: frames N"},
      {"swipe sideways", "usage: swipe"},
      {"scene nowhere", "no scene named \"nowhere\""},
      {"press 1", "usage: press X Y"},
      {"key hyperspace down", "unknown key"},
      {"print object Ghost", "no object named \"Ghost\""},
      // Numbers a user may mistype: the message says what is allowed.
      {"seconds 1e308", "S must be from 0 to 86400 seconds of game time, got \"1e308\""},
      {"seconds -1", "S must be from 0 to 86400"},
      {"seconds soon", "S must be a number (such as 12 or -0.5), got \"soon\""},
      {"until Probe active -5", "TIMEOUT must be from 0 to 86400 seconds, got \"-5\""},
      {"until Probe z >= 3 -1", "TIMEOUT must be from 0 to 86400 seconds, got \"-1\""},
      {"press 1e39 5", "X must be a number from -3.4e38 to 3.4e38, got \"1e39\""},
      {"press 1e999 5", "X must be a number from -3.4e38 to 3.4e38, got \"1e999\""},
      {"seconds 1e999", "S must be from 0 to 86400 seconds of game time, got \"1e999\""},
      {"frames 99999999999", "N must be a whole number from 0 to 5184000"},
      {"frames -1", "N must be a whole number from 0 to 5184000, got \"-1\""},
      {"at 0 press 1 1", "frame 0 has already run"},
      {"at 5 wave 1 1", "an input event is press X Y"},
      // The command line's rule: a recorded --seed always plays back.
      {"seed -3", "N must be a whole number from 0 to 18446744073709551615, got \"-3\""},
      {"seed 18446744073709551616", "N must be a whole number from 0 to 18446744073709551615"},
      {"seed 1.5", "got \"1.5\""},
      {"screen 640x480",
       "this scenario is for a 640x480 screen and this one is 800x600: run it "
       "with --size 640x480"},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(runner.RunLine(c.line)) << c.line;
    EXPECT_NE(runner.lastError().find(c.reason), std::string::npos) << runner.lastError();
  }
}

}  // namespace

namespace {

// A file of the given bytes, removed with the fixture.
struct ScenarioFile {
  // The process id keeps test programs running side by side apart, and the counter separates files
  // within one process. Binary mode writes line ends and malformed bytes unchanged. The stream is
  // a temporary, so the file is flushed and closed before the constructor returns.
  explicit ScenarioFile(const std::string& bytes)
      : path(testing::TempDir() + "scenario-" + std::to_string(::getpid()) + "-" +
             std::to_string(counter++) + ".txt") {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~ScenarioFile() { std::filesystem::remove(path); }
  static inline int counter = 0;
  std::string path;
};

TEST_F(Runner, AFileThatIsNotUtf8TextIsRefusedNamingFileAndLine) {
  const std::pair<const char*, std::string> cases[] = {
      {"a lone byte", "scene probe\nprint object \xff\n"},
      {"a cut sequence", "scene probe\nmessage Probe Echo \xe4\xb8\n"},
      {"an overlong form", "scene probe\nmessage Probe Echo \xc0\xaf\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ScenarioFile file(bytes);
    // Emptied for each case, because the whole stream is parsed below as a single JSON value and a
    // second line would make that throw.
    out.str("");
    EXPECT_FALSE(runner.RunFile(file.path));
    // rfind with position 0 can match only at the very start, so this checks that the error begins
    // with the file and line.
    EXPECT_EQ(runner.lastError().rfind(file.path + ", line 2: not UTF-8 text", 0), 0u)
        << runner.lastError();
    // Nothing ran, and what was printed is a JSON line.
    const nlohmann::json echo = nlohmann::json::parse(out.str());
    EXPECT_FALSE(echo["ok"].get<bool>());
    EXPECT_EQ(engine::Time::frameCount(), 0);
  }
}

// The middle seed is 2^63, one more than a signed 64-bit number holds, and the last is 2^64 - 1.
// Both must be echoed digit for digit, neither negative nor rounded as a double.
TEST_F(Runner, TakesEverySeedTheCommandLineTakes) {
  for (const char* seed : {"0", "9223372036854775808", "18446744073709551615"}) {
    EXPECT_TRUE(runner.RunLine(std::string("seed ") + seed)) << runner.lastError();
    EXPECT_NE(out.str().find(std::string("\"seed\":") + seed), std::string::npos) << out.str();
  }
}

// Some editors begin a UTF-8 file with a byte-order mark.
TEST_F(Runner, AByteOrderMarkIsNoPartOfTheFirstCommand) {
  // The escape \xBF ends here because "s" is not a hex digit; a first command starting with a to
  // f, such as "frames", would be read as part of it. The \r\n ends matter too: a \r left on the
  // line would become part of the scene name.
  ScenarioFile file("\xEF\xBB\xBFscene probe\r\nframes 2\r\n");
  EXPECT_TRUE(runner.RunFile(file.path)) << runner.lastError();
  EXPECT_NE(engine::GameObject::Find("Probe"), nullptr);
}

// A scenario may play for a day of game time: what it keeps of the log for "print log" and
// "expect-log" is bounded, and the latest lines are among it.
TEST_F(Runner, KeepsOnlyTheLatestLogLines) {
  // These lines go straight to the log, not through a command, so the runner has to be listening
  // by itself. 20,000 is well over the upper bound of 8192, which forces old lines out.
  for (int i = 0; i < 20'000; ++i) engine::Log::Info(fmt::format("line {}", i));
  ASSERT_TRUE(runner.RunLine("print log"));
  std::string last;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) last = line;
  const nlohmann::json log = nlohmann::json::parse(last)["log"];
  // The count may lie anywhere between the two bounds, which leaves the runner free to drop old
  // lines in blocks instead of one at a time.
  EXPECT_LE(log.size(), 8192u);
  EXPECT_GE(log.size(), 4096u);
  EXPECT_EQ(log.back(), "line 19999");
  EXPECT_TRUE(runner.RunLine("expect-log line 19998")) << runner.lastError();
  EXPECT_FALSE(runner.RunLine("expect-log line 19997")) << "already past it";
}

TEST_F(Runner, ErrorsOfAFileNameItAndTheLine) {
  ScenarioFile file("scene probe\n\nframes lots\n");
  EXPECT_FALSE(runner.RunFile(file.path));
  EXPECT_EQ(runner.lastError(),
            file.path + ", line 3: N must be a whole number from 0 to 5184000, got \"lots\"");
  ScenarioFile folder("");
  EXPECT_FALSE(runner.RunFile(testing::TempDir()));
  EXPECT_NE(runner.lastError().find("is a folder, not a scenario"), std::string::npos);
}

TEST_F(Runner, TextsThatAreNotUtf8StillEchoAsJson) {
  // An object named with bytes that are not UTF-8 (a game may make one from any text).
  ASSERT_TRUE(runner.RunLines({"scene probe"}));
  engine::GameObject::Create(std::string("bad\xff name"));
  // Drops the scene's echo, leaving the output of the two commands below: one that fails and one
  // that succeeds. nlohmann's dump throws by default on text that is not UTF-8, so such a name
  // cannot be passed to it as it is.
  out.str("");
  EXPECT_FALSE(runner.RunLine("print object nobody"));
  EXPECT_TRUE(runner.RunLine("print hash"));
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) EXPECT_TRUE(nlohmann::json::accept(l)) << l;
}

TEST_F(Runner, EventsAtAFrameAreAppliedInThatFrame) {
  ASSERT_TRUE(runner.RunLines({"scene probe"}));
  const int64_t start = engine::Time::frameCount();
  const std::string at = std::to_string(start + 5);
  // "at" with an event stops one frame short, so the press and the move both wait for frame start
  // + 5 and are seen together. The last "at" has no event and runs up to and including its frame,
  // giving exactly start + 9.
  ASSERT_TRUE(runner.RunLines({"at " + at + " press 10 20", "at " + at + " move 30 40",
                               "at " + std::to_string(start + 7) + " release 30 40",
                               "at " + std::to_string(start + 9)}));
  EXPECT_EQ(engine::Time::frameCount(), start + 9);
  EXPECT_EQ(probe()->seen, (std::vector<std::string>{"down 30,40", "up 30,40"}));
  EXPECT_FALSE(runner.RunLine("at " + at + " press 1 1"));
  EXPECT_NE(runner.lastError().find("frame " + at + " has already run"), std::string::npos);
}

TEST(ScenarioInputText, EveryEventReadsBackAsItWasWritten) {
  using Kind = engine::InputEvent::Kind;
  // Initialisers follow the field order of InputEvent: kind, position, finger, key, repeat, text,
  // start, length. The coordinates include values that a short decimal form would round, and the
  // text holds a quote and a backslash, which must be escaped on writing and restored by Split.
  const engine::InputEvent events[] = {
      {Kind::PointerDown, {640.5f, 0.1f}},
      {Kind::PointerMove, {1e-7f, 719.99994f}},
      {Kind::PointerUp, {-3.f, 12345.678f}},
      {Kind::TouchDown, {1.f, 2.f}, 1},
      {Kind::TouchMove, {0.3f, 0.7f}, 2},
      {Kind::TouchUp, {5.f, 6.f}, 3},
      {Kind::KeyDown, {}, 0, engine::KeyCode::LeftArrow},
      {Kind::KeyUp, {}, 0, engine::KeyCode::Escape},
      {Kind::KeyDown, {}, 0, engine::KeyCode::Backspace, true},
      {Kind::TextInput, {}, 0, engine::KeyCode::None, false, "你好 \"quoted\" back\\slash"},
      {Kind::TextEditing, {}, 0, engine::KeyCode::None, false, "ni hao", 3, 2},
  };
  for (const engine::InputEvent& e : events) {
    const std::string text = engine::EventText(e);
    SCOPED_TRACE(text);
    const engine::InputEvent back = engine::ParseEventText(ScenarioRunner::Split(text));
    EXPECT_EQ(back.kind, e.kind);
    // Compares the bits of both floats at once, so a coordinate that is merely close fails.
    EXPECT_EQ(std::bit_cast<uint64_t>(back.position), std::bit_cast<uint64_t>(e.position));
    EXPECT_EQ(back.finger, e.finger);
    EXPECT_EQ(back.key, e.key);
    EXPECT_EQ(back.repeat, e.repeat);
    EXPECT_EQ(back.text, e.text);
    EXPECT_EQ(back.start, e.start);
    EXPECT_EQ(back.length, e.length);
  }
}

// Moves the probe by a step drawn from the game's random source every frame.
struct Wander : engine::Behaviour {
  // Each frame uses up one draw and adds it to x, so the object's place depends on both the seed
  // and the number of frames.
  void Update() override {
    transform()->Translate({engine::Random::Range(-1.f, 1.f), 0, 0}, engine::Space::World);
  }
};

// Plays the lines in an engine of its own and returns the "hash" field of the last JSON line, so
// the lines must end with "print hash". A failed run returns its error as text instead of
// throwing. The extra hash part is the same in each call, so differences come from the seed and
// the lines.
std::string HashAfter(const std::vector<std::string>& lines, uint64_t seed) {
  engine::EngineConfig c;
  c.seed = seed;
  engine::Engine e(c);
  engine::SceneManager::Register(
      "wander", -1, [] { engine::GameObject::Create("Walker")->AddComponent<Wander>(); });
  std::ostringstream out;
  ScenarioRunner runner(out);
  std::string part = "a";
  runner.AddHashPart("extra", [&] { return part; });
  std::vector<std::string> all = {"scene wander"};
  all.insert(all.end(), lines.begin(), lines.end());
  if (!runner.RunLines(all)) return "failed: " + runner.lastError();
  std::istringstream in(out.str());
  std::string last;
  for (std::string l; std::getline(in, l);) last = l;
  return nlohmann::json::parse(last)["hash"].get<std::string>();
}

TEST(ScenarioHash, SameRunSameHashAndAnyDifferenceShows) {
  const std::string base = HashAfter({"frames 30", "print hash"}, 7);
  // Checked first because two runs failing alike would return equal texts and pass the comparison
  // below.
  EXPECT_EQ(base.size(), 32u) << base;
  EXPECT_EQ(HashAfter({"frames 30", "print hash"}, 7), base) << "a second run";
  EXPECT_NE(HashAfter({"frames 30", "print hash"}, 8), base) << "another seed";
  EXPECT_NE(HashAfter({"frames 31", "print hash"}, 7), base) << "one frame more";
  EXPECT_NE(HashAfter({"seed 7", "frames 30", "print hash"}, 7), base)
      << "reseeding after the scene started changes the draws";
  // A key command also runs a frame, so this run differs both in the key held and in its frame
  // count.
  EXPECT_NE(HashAfter({"frames 30", "key space down", "print hash"}, 7), base);
}

}  // namespace
