/*
 * Launches the built programs as child processes and checks what can be seen from outside: exit
 * status, standard output, standard error, the log file and the saved store. A test picks options
 * and often a scenario file, gets a Result back, and reads its output through JsonLines or, by
 * label, through HostCallsByLabel. RunGame serves tests that do not care about the data folder;
 * RunIn names the folder, so that several launches can share one store. app::ParseSize alone is
 * called directly. Environment variables changed here are inherited by the child, so they must be
 * put back before another test launches the game.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "app/App.h"
#include "tests/app/RunGame.h"
#include "tests/engine/net/SmtpPeer.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace {

using apptest::Count;
using apptest::HostCallsByLabel;
using apptest::Methods;
using apptest::Result;

// Leaves RunFresh's last argument at its default, with which info lines reach stderr too. Tests
// that look there for "host: " or "ran 720 frames" depend on that; the ones that want a player's
// quieter terminal call RunFresh themselves and pass true.
Result RunGame(const std::string& args) { return apptest::RunFresh(LANERUNNER_BINARY, args); }

// Joins the name to SCENARIO_DIR, a string fixed when the tests are built. Host profiles kept
// beside the scenarios are found the same way. The name must not be null.
std::string Scenario(const char* name) { return std::string(SCENARIO_DIR) + "/" + name; }

TEST(Game, RunsHeadlessForAGivenNumberOfFramesOrSecondsCountingTheFirst) {
  struct Case {
    std::string args, ran;
  } cases[] = {
      {"--frames 600", "ran 600 frames, 10 s of game time"},
      {"--frames 1", "ran 1 frames, 0.0166667 s"},
      {"--frames 0", "ran 0 frames, 0 s"},
      {"--seconds 2", "ran 120 frames, 2 s of game time"},
  };
  for (auto& c : cases) {
    Result r = RunGame("--headless " + c.args);
    EXPECT_EQ(r.status, 0) << r.output;
    // The text is searched for, not compared whole, because stderr carries the other log lines as
    // well.
    EXPECT_NE(r.stderrOnly.find(c.ran), std::string::npos) << c.args << "\n" << r.stderrOnly;
  }
}

// Plays the same options twice, once with a player's terminal and a log file, once with everything
// on stderr, and holds the two against each other. Neither launch names a seed, so the test also
// needs both to play alike. At 60 frames a second the 12 s are the 720 frames looked for below.
TEST(Game, APlayersTerminalGetsWarningsAndErrorsTheWholeLogGoesToVerboseAndTheLogFile) {
  // A run whose every swipe calls the host's in-play ad.
  const std::string run = "--headless --scene main --autoplay --seconds 12";
  const std::string file =
      testing::TempDir() + "lanerunner-player-log-" + std::to_string(::getpid()) + ".txt";
  // An assertion that fails further down returns before the clean-up, so a file may be left from
  // before. Removing it first makes sure that the calls counted below come from this run.
  std::filesystem::remove(file);
  Result player = apptest::RunFresh(LANERUNNER_BINARY, run + " --log " + file, true);
  Result verbose = RunGame(run);
  ASSERT_EQ(player.status, 0) << player.output;
  ASSERT_EQ(verbose.status, 0) << verbose.output;
  std::ifstream in(file);
  const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);

  // How many swipes the stand-in makes in 12 s is the track's business; one is enough here.
  const size_t calls = Count(verbose.stderrOnly, "host: ShowADOnPlay()");
  // Without one call at least, the comparison below would hold as 0 == 0 and prove nothing.
  ASSERT_GT(calls, 0u) << verbose.stderrOnly;
  EXPECT_EQ(Count(log, "host: ShowADOnPlay()"), calls) << "the log file has the whole log";
  EXPECT_NE(log.find("ran 720 frames"), std::string::npos) << log;
  for (const char* info : {"host: ", "ran 720 frames"})
    EXPECT_EQ(player.stderrOnly.find(info), std::string::npos) << info << "\n" << player.stderrOnly;
  // How much is logged must not change stdout, which scripts read.
  EXPECT_EQ(player.stdoutOnly, verbose.stdoutOnly);
}

// Holds the generated Markdown against the documentation page byte for byte, so a changed method
// table fails here until the page is brought up to date. The second half checks the JSON form of
// the same table.
TEST(Game, TheIntegratorsPageHoldsTheHostMethodTableTheProgramPrints) {
  Result r = RunGame("host-methods --markdown");
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_NE(r.stdoutOnly.find("| `ShowVideo` |"), std::string::npos) << r.stdoutOnly;
  std::ifstream in(std::string(DOCS_DIR) + "/host-integration.md");
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string begin = "<!-- host-methods: begin", end = "<!-- host-methods: end -->";
  // The opening marker's line may go on after the searched text, so the table starts after that
  // line's end. If the marker is absent, the inner find gives npos, a search from npos finds
  // nothing, and the assertion below catches it.
  const size_t from = page.find('\n', page.find(begin));
  const size_t to = page.find(end);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to)
      << "docs/host-integration.md has no generated table between its markers";
  // Takes the text after the marker line's newline up to the closing marker. With from = 10 and to
  // = 50 that is 39 characters, 11 to 49, the table's own last newline included, as the program
  // prints it.
  EXPECT_EQ(page.substr(from + 1, to - from - 1), r.stdoutOnly)
      << "docs/host-integration.md differs from the code's table: put the output of "
         "\"lanerunner host-methods --markdown\" between its markers";

  Result json = RunGame("host-methods");
  ASSERT_EQ(json.status, 0) << json.output;
  const nlohmann::json methods = nlohmann::json::parse(json.stdoutOnly);
  ASSERT_TRUE(methods.is_array());
  // A method's row starts with a bar, a blank and a backtick, which tells it from the heading
  // rows. Counting these starts compares the number of methods in the two forms.
  EXPECT_EQ(Count(r.stdoutOnly, "\n| `"), methods.size());
  for (const auto& m : methods) EXPECT_FALSE(m["withoutIt"].get<std::string>().empty()) << m;
}

TEST(Game, BothBuildsTellTheirVersionAndTheLogBeginsWithIt) {
  for (const char* binary : {LANERUNNER_BINARY, QUICKGAME_BINARY}) {
    // The name is taken from the binary's path, so one pattern serves both programs and their log
    // files do not collide.
    const std::string program = std::filesystem::path(binary).filename().string();
    Result v = apptest::RunFresh(binary, "--version", true);
    EXPECT_EQ(v.status, 0) << v.output;
    // The match keeps iterators into v.stdoutOnly, so v has to live and stay unchanged until the
    // last use of m.
    std::smatch m;
    // The first group ends after the commit, before the build type. From "lanerunner 1.2.3 (commit
    // abc, Release build)" it keeps "lanerunner 1.2.3 (commit abc", and with a closing bracket
    // added that is the line the log has to begin with.
    const std::regex line("^(" + program +
                          " [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit [^ ,]+), [A-Za-z]+ build\\)\n$");
    ASSERT_TRUE(std::regex_match(v.stdoutOnly, m, line)) << v.stdoutOnly;
    const std::string file = testing::TempDir() + "lanerunner-version-" + program + ".log";
    std::filesystem::remove(file);
    Result r = apptest::RunFresh(binary, "--headless --frames 1 --log " + file, true);
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, m[1].str() + ")") << "the log's first line";
    std::filesystem::remove(file);
  }
}

// --quiet and --log are given together: quiet governs stderr, and the file still has to receive
// the scene's info lines. The newline in the searched texts pins the end of the message too.
TEST(Game, WritesTheLogToAFileAlsoWhenQuiet) {
  std::string file = testing::TempDir() + "lanerunner-log-" + std::to_string(::getpid()) + ".txt";
  std::filesystem::remove(file);
  Result r =
      RunGame("--headless --quiet --log " + file + " --script " + Scenario("sandbox_swipes.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(file);
  // The brackets around the first iterator are needed; without them the line would declare a
  // function named log.
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sandbox ready\n"), std::string::npos) << log;
  EXPECT_NE(log.find("swipe left\n"), std::string::npos) << log;
  EXPECT_EQ(r.stderrOnly.find("swipe left"), std::string::npos) << "quiet keeps stderr free of it";
  std::filesystem::remove(file);
}

TEST(Game, WithoutADisplayItSaysSoAndRunsHeadless) {
  // The values are copied into strings before anything is unset, because the pointer getenv
  // returns need not stay valid once the environment changes.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  std::string runtime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
  // The child inherits this process's environment, so the variables are taken away here and put
  // back right after the launch, before the checks, for the tests that follow in the same process.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // A login without a session folder: no compositor can be reached, and none is asked for (the
  // Wayland library would say so on stderr itself).
  unsetenv("XDG_RUNTIME_DIR");
  // No --headless here: the game must try for a window, find none and go on by itself.
  Result r = RunGame("--frames 3");
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  if (!runtime.empty()) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.stderrOnly.find("XDG_RUNTIME_DIR"), std::string::npos) << r.stderrOnly;
  EXPECT_NE(r.stderrOnly.find("no display ("), std::string::npos) << r.stderrOnly;
  EXPECT_NE(r.stderrOnly.find("running headless"), std::string::npos);
  EXPECT_NE(r.stderrOnly.find("ran 3 frames"), std::string::npos);
}

// The scenario holds its own expectations. Here it is enough that the program exits 0 and that its
// stdout is one JSON object a line, each with "ok" true.
TEST(Game, PlaysAScenarioOnTheSandboxScene) {
  Result r =
      RunGame("--headless --quiet --scene sandbox --script " + Scenario("sandbox_swipes.txt"));
  EXPECT_EQ(r.status, 0) << r.output;
  std::istringstream in(r.stdoutOnly);
  int lines = 0;
  for (std::string l; std::getline(in, l); ++lines) {
    auto j = nlohmann::json::parse(l);
    EXPECT_TRUE(j["ok"].get<bool>()) << l;
  }
  // With no output the loop would check nothing and pass, so a least number of lines is asked for.
  EXPECT_GT(lines, 5);
}

TEST(Game, ABrokenScenarioFailsWithTheReasonAndStops) {
  Result r = RunGame("--headless --quiet --script " + Scenario("sandbox_broken.txt"));
  // A scenario that fails exits 1; mistakes on the command line exit 2, as a test further down
  // checks.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.output.find("line 4: no log line since the previous expect-log contains \"swipe right\""),
      std::string::npos)
      << r.output;
  // The text is looked for in the compact form the records are printed in, without blanks. A blank
  // added to that format would make this check pass whatever ran.
  EXPECT_EQ(r.stdoutOnly.find("\"cmd\":\"frames\""), std::string::npos)
      << "nothing runs after a failure";
}

// Parses stdout line by line and keeps the order, which is why tests can pick a record by its
// place in the scenario. A line that is not JSON, an empty one included, throws and so fails the
// test. Empty output gives an empty vector, so check the size or the exit status before using an
// index or back().
std::vector<nlohmann::json> JsonLines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  return lines;
}

TEST(Game, RunsTheRewardFlowAgainstTheDesktopHost) {
  // Launched on the sandbox: the menu's play-time guard would ask the host first.
  Result r = RunGame("--headless --scene sandbox --script " + Scenario("reward_default_host.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // Looking a label up with at() throws if the scenario did not list it, so a renamed label fails
  // the test instead of reading as no calls.
  auto calls = HostCallsByLabel(r.stdoutOnly);
  EXPECT_TRUE(calls.at("before").empty());
  const nlohmann::json& request = calls.at("request");
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0]["method"], "ShowVideo");
  // A braced list of three plain strings becomes a JSON array, so both the order and the number of
  // the arguments are compared.
  EXPECT_EQ(request[0]["args"], nlohmann::json({"Zelk_RewardManager", "RewardCallBack", ""}));
  EXPECT_EQ(Count(r.stderrOnly, "sandbox reward granted"), 1u) << "a second answer runs nothing";
}

// With --host none nobody can answer the request, yet the reward has to be granted, and once only.
TEST(Game, RunsTheRewardFlowWithoutAnyHost) {
  Result r = RunGame("--headless --host none --script " + Scenario("reward_no_host.txt"));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Count(r.stderrOnly, "sandbox reward granted"), 1u);
}

TEST(Game, RefusesABadHostProfileNamingTheFile) {
  // Given on the command line, or the shipped default in the data folder, which is what the
  // game answers with when no profile is given.
  std::string dir = testing::TempDir() + "bad-profile-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string given = dir + "/given.json", shipped = dir + "/host-default.json";
  // The profile is valid JSON with a number where true or false belongs, so the key is at fault
  // and not the syntax. The stream is a temporary: it is flushed and closed at the end of the
  // statement, before the game reads the file.
  std::ofstream(given) << R"({"ShowVideo": {"reward": 1}})";
  std::ofstream(shipped) << R"({"ShowVideo": {"reward": 1}})";
  Result r;
  // Both hosts take their answers from a profile, and both must refuse it in the same words.
  for (const char* host : {"desktop", "jni"}) {
    r = RunGame("--headless --host " + std::string(host) + " --host-profile " + given);
    EXPECT_NE(r.status, 0) << host;
    EXPECT_NE(
        r.output.find("host profile " + given + ": \"ShowVideo.reward\" must be true or false"),
        std::string::npos)
        << host << "\n"
        << r.output;
  }

  // Points the game at a data folder whose shipped default is the faulty one, with no profile on
  // the command line. The variable has to be gone again before another test launches the game.
  setenv("LANERUNNER_DATA_ROOT", dir.c_str(), 1);
  r = RunGame("--headless --frames 1");
  unsetenv("LANERUNNER_DATA_ROOT");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("host profile " + shipped + ": \"ShowVideo.reward\""), std::string::npos)
      << r.output;
  std::filesystem::remove_all(dir);
}

TEST(Game, TheJavaHostBehindTheJniBridgeTakesTheSameCallsAndGivesTheSameAnswers) {
  // Everything a scenario prints, and every log line (each call the host takes is one, and
  // its answers show in what the game does with them), the same with either host.
  for (const char* scenario :
       {"reward_default_host.txt", "menu_loop.txt", "testtrack_run.txt", "gift_in_run.txt"}) {
    // The fixed seed makes both runs play alike, so that their output can be compared as whole
    // texts.
    std::string args = "--headless --seed 3 --script " + Scenario(scenario);
    Result desktop = RunGame(args);
    Result java = RunGame(args + " --host jni");
    ASSERT_EQ(desktop.status, 0) << scenario << "\n" << desktop.output;
    EXPECT_EQ(java.status, 0) << scenario << "\n" << java.output;
    EXPECT_EQ(java.stdoutOnly, desktop.stdoutOnly) << scenario;
    EXPECT_EQ(java.stderrOnly, desktop.stderrOnly) << scenario;
    // Two logs without any host call would also be equal; this shows that the bridge was really
    // used.
    EXPECT_NE(java.stderrOnly.find("host: "), std::string::npos) << scenario << ": no host call";
  }
}

TEST(Game, PlaysTheTestTrackToADeathWithTheHostsAdCalls) {
  // Launched on the test track: the start screen, kept over every scene until its start button
  // is pressed, would take the swipes' presses.
  Result r =
      RunGame("--headless --quiet --scene testtrack --script " + Scenario("testtrack_run.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  const nlohmann::json calls = HostCallsByLabel(r.stdoutOnly).at("run");
  std::vector<std::string> methods = Methods(calls);
  // These two ad calls take no arguments, unlike ShowVideo with its three.
  for (auto& c : calls) EXPECT_TRUE(c["args"].empty());
  // Four actions, each with the in-play ad; then one end-of-run ad for the death, though the
  // dead runner faces the block for a second more.
  std::vector<std::string> expected(4, "ShowADOnPlay");
  expected.push_back("ShowADOnFinish");
  EXPECT_EQ(methods, expected);
}

TEST(Game, TheStandInPlayerRunsToGameOverAndTheNextRunStartsAfresh) {
  // A seed whose first death draws another death animation than the first (kd 2 on x86-64
  // with seed 2; runs part between machine kinds, see docs/builds.md), so that a start-up that
  // reset the draw would show.
  std::vector<nlohmann::json> players, objects;
  // Tries seeds until the first death draws a non-zero kd, and goes on with that seed's records.
  // The lists are cleared each round, so the checks below see one run of the program alone.
  for (int seed = 1; seed <= 9; ++seed) {
    Result r = RunGame("--headless --quiet --seed " + std::to_string(seed) + " --script " +
                       Scenario("demo_two_runs.txt"));
    ASSERT_EQ(r.status, 0) << r.output;
    players.clear();
    objects.clear();
    for (auto& l : JsonLines(r.stdoutOnly)) {
      if (l.contains("player")) players.push_back(l["player"]);
      if (l.contains("object")) objects.push_back(l["object"]);
    }
    ASSERT_EQ(players.size(), 2u);
    // With kd 0 the carry-over could not be told from a start-up that sets it back to 0, so such a
    // seed is passed over. If all nine are, the last round's records remain and the assertion
    // further down reports it.
    if (players[0]["kd"] != 0) break;
  }
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["text"], "金币: " + std::to_string(players[0]["coin"].get<int>()));
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the label.
  EXPECT_EQ(objects[1]["text"].get<std::string>().rfind("分数: ", 0), 0u);
  EXPECT_TRUE(players[0]["iDie"].get<bool>());
  // The second run must start from a new runner: speed back at 10 and less than one unit covered,
  // though the process and the death's draw carry on.
  EXPECT_FLOAT_EQ(players[1]["speed"].get<float>(), 10.f);
  EXPECT_LT(players[1]["Distance"].get<float>(), 1.f);
  ASSERT_NE(players[0]["kd"], 0) << "no seed drew another death animation";
  EXPECT_EQ(players[1]["kd"], players[0]["kd"]) << "the previous death's draw carries over";
}

// Runs the game in a data folder the caller keeps (to look at the saved store afterwards).
Result RunIn(const std::string& dir, const std::string& args) {
  // The whole line goes through the shell, so args may hold several words and dir must hold no
  // blanks. 2>&1 sends stderr down the same pipe: stdoutOnly then holds the log as well and
  // stderrOnly stays empty. Callers that compare stdoutOnly exactly therefore pass --quiet.
  std::string cmd = std::string(LANERUNNER_BINARY) + " --data-dir " + dir + " " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  for (size_t n; p && (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
    r.stdoutOnly.append(buf.data(), n);
  int st = p ? pclose(p) : -1;
  // A child ended by a signal, or a popen that failed, gives -1, which matches none of the exit
  // codes the tests expect.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.output = r.stdoutOnly;
  return r;
}

// Follows one setting through the tool and then looks at the raw table. The exit codes tell the
// cases apart: 0 done, 2 for a key or value the tool does not take, 3 for a known key that holds
// nothing.
TEST(Prefs, TheToolWritesProtectedEntriesAndReadsThemBack) {
  std::string dir = testing::TempDir() + "lanerunner-prefs-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  EXPECT_EQ(RunIn(dir, "--quiet prefs set Coins 5").status, 0);
  Result got = RunIn(dir, "--quiet prefs get Coins");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.stdoutOnly, "5\n");
  Result dump = RunIn(dir, "--quiet prefs dump");
  ASSERT_EQ(dump.status, 0) << dump.output;
  // A braced list of pairs that start with a string becomes a JSON object, here {"Coins": 5}. The
  // comparison is with the whole dump, so an extra entry would fail it.
  EXPECT_EQ(nlohmann::json::parse(dump.stdoutOnly), nlohmann::json({{"Coins", 5}}));
  // On disk: one entry whose name is 32 lowercase hex digits and whose value is Base64 of
  // 8 cipher bytes.
  Result rows = RunIn(dir, "--quiet prefs get NoSuchKey");
  EXPECT_EQ(rows.status, 2);
  EXPECT_NE(rows.output.find("unknown key \"NoSuchKey\""), std::string::npos);
  FILE* q =
      popen(("sqlite3 " + dir + "/prefs.sqlite3 'select key, value from settings'").c_str(), "r");
  ASSERT_NE(q, nullptr);
  std::string table;
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), q)) > 0;) table.append(buf.data(), n);
  pclose(q);
  std::smatch m;
  // Eight bytes fill three Base64 groups of four characters, and the last group is one byte short:
  // eleven characters and one "=". regex_match must cover the whole table, so a second row fails
  // too.
  ASSERT_TRUE(std::regex_match(table, m, std::regex("([0-9a-f]{32})\\|([A-Za-z0-9+/]{11}=)\n")))
      << table;
  // The entry names are bound to the device: another identifier sees nothing of it.
  EXPECT_EQ(RunIn(dir, "--quiet --device-id 0123456789abcdef prefs get Coins").status, 3);
  // Writes a second entry for the same key under the other identifier. The next two reads show
  // that both values lie side by side in one store and neither replaces the other.
  EXPECT_EQ(RunIn(dir, "--quiet --device-id 0123456789abcdef prefs set Coins 9").status, 0);
  EXPECT_EQ(RunIn(dir, "--quiet prefs get Coins").stdoutOnly, "5\n")
      << "the saved identifier's own";
  EXPECT_EQ(RunIn(dir, "--quiet --device-id 0123456789abcdef prefs get Coins").stdoutOnly, "9\n");
  EXPECT_EQ(RunIn(dir, "--quiet prefs set Coins many").status, 2);
  EXPECT_EQ(RunIn(dir, "--quiet prefs delete Coins").status, 0);
  EXPECT_EQ(RunIn(dir, "--quiet prefs get Coins").status, 3) << "not set";
  std::filesystem::remove_all(dir);
}

// The options of the program also count among the tool's words, up to a "--"; values are taken
// as written.
TEST(Prefs, TheProgramsOptionsCountAfterTheToolToo) {
  const std::string dir = apptest::FreshDir("lanerunner-prefs-options");
  // Hides the function of the same name, which mixes stderr into stdoutOnly; this test has to see
  // stderr by itself. The first argument is ignored: the folder is the captured dir, which the
  // calls pass anyway.
  const auto RunIn = [&](const std::string&, const std::string& args) {
    return apptest::RunIn(LANERUNNER_BINARY, dir, args);
  };
  const std::string other = "--device-id 0123456789abcdef0123456789abcdef";
  EXPECT_EQ(RunIn(dir, "--quiet prefs set Coins 9 " + other).status, 0);
  EXPECT_EQ(RunIn(dir, "--quiet " + other + " prefs get Coins").stdoutOnly, "9\n");
  // Here --quiet stands between the tool's name and its command, and the identifier comes last.
  // Both must still act, or the value would not be found and info lines would show on stderr.
  const Result quiet = RunIn(dir, "prefs --quiet get Coins " + other);
  EXPECT_EQ(quiet.stdoutOnly, "9\n");
  EXPECT_EQ(quiet.stderrOnly, "") << "--quiet after the tool";
  // A negative number starts with a dash like an option, but in the value's place it must be
  // stored as it is.
  EXPECT_EQ(RunIn(dir, "--quiet prefs set Coins -5").status, 0);
  EXPECT_EQ(RunIn(dir, "--quiet prefs get Coins").stdoutOnly, "-5\n");
  // After the "--" the word is a value even though it spells one of the program's options.
  EXPECT_EQ(RunIn(dir, "--quiet prefs set LastGiftDateTime -- --quiet").status, 0);
  EXPECT_EQ(RunIn(dir, "--quiet prefs get LastGiftDateTime").stdoutOnly, "--quiet\n");
  std::filesystem::remove_all(dir);
}

// Reads the bytes as they are, line ends included. A file that cannot be opened gives an empty
// string and no error, so callers compare the content or its size.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case fills a new folder with Coins 7, makes it unwritable and then tries a change. The
// failure must be told with its reason and exit 1, apart from the 2 and 3 that refused or unset
// keys give.
TEST(Prefs, AFailedChangeSaysWhyAndExitsNonZero) {
  const std::string dir =
      testing::TempDir() + "lanerunner-prefs-fail-" + std::to_string(::getpid());
  struct Case {
    const char* name;
    const char* command;
    // Makes the data folder unwritable in its own way; false when this machine cannot.
    std::function<bool()> spoil;
    const char* reason;
  };
  // Declared outside the cases because their functions capture it by reference. It has to outlive
  // spoil(), since the folder must stay locked while the program runs.
  std::unique_ptr<store_test::ReadOnly> locked;
  const Case cases[] = {
      {"the store is a folder", "prefs set Coins 5",
       [&] {
         // The database and its side files go first; then a folder takes the database's name, so
         // the store cannot be opened as a file.
         for (const char* suffix : {"", "-wal", "-shm"})
           std::filesystem::remove(dir + "/prefs.sqlite3" + suffix);
         // create_directories gives true only if it made something, so a path that is still
         // occupied counts as a failed preparation.
         return std::filesystem::create_directories(dir + "/prefs.sqlite3");
       },
       "prefs.sqlite3"},
      {"read-only data folder, set", "prefs set Coins 8",
       [&] {
         locked = std::make_unique<store_test::ReadOnly>(dir);
         return locked->ok();
       },
       "cannot be written (the folder"},
      {"read-only data folder, delete", "prefs delete Coins",
       [&] {
         locked = std::make_unique<store_test::ReadOnly>(dir);
         return locked->ok();
       },
       "cannot be written (the folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(RunIn(dir, "--quiet prefs set Coins 7").status, 0);
    if (!c.spoil()) {
      // Records the failure but does not leave the test, so the other ways of failing are still
      // tried.
      ADD_FAILURE() << "cannot make the data folder unwritable here";
      continue;
    }
    const Result r = RunIn(dir, std::string("--quiet ") + c.command);
    EXPECT_EQ(r.status, 1) << r.output;
    // Words common to the message for a set and the one for a delete, so one check serves both
    // commands.
    EXPECT_NE(r.output.find("was not "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
    // Filled only by the cases that lock the folder. In the other case the database is gone and
    // there is no value left to read.
    if (locked) {
      // The saved value still reads, and nothing was taken for damage.
      const Result got = RunIn(dir, "--quiet prefs get Coins");
      EXPECT_EQ(got.stdoutOnly, "7\n") << got.output;
      EXPECT_EQ(got.status, 0);
      for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    }
    // The lock is given up before the next round, or the clean-up after the loop, has to empty the
    // folder.
    locked.reset();
  }
  std::filesystem::remove_all(dir);
}

TEST(Prefs, AFloatSettingRefusesWhatTheGameCannotShow) {
  const std::string dir = testing::TempDir() + "lanerunner-prefs-nan-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(RunIn(dir, "--quiet prefs set HighScore 12.5").status, 0);
  // 1e39 is an ordinary double, but the largest float is about 3.4e38, so as a float it would turn
  // infinite. It has to be refused just like the spelled-out infinities and the word that is no
  // number.
  for (const char* value : {"nan", "NaN", "inf", "-Infinity", "1e39", "-1e39", "twelve"}) {
    SCOPED_TRACE(value);
    const Result r = RunIn(dir, std::string("--quiet prefs set HighScore ") + value);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("\"HighScore\" holds a finite number"), std::string::npos) << r.output;
  }
  // The value from before the loop is still there, so none of the refused ones reached the store.
  EXPECT_EQ(RunIn(dir, "--quiet prefs get HighScore").stdoutOnly, "12.5\n");
  std::filesystem::remove_all(dir);
}

TEST(Prefs, AnEditedDeviceIdFileKeepsTheProgress) {
  const std::string dir = testing::TempDir() + "lanerunner-prefs-id-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(RunIn(dir, "--quiet prefs set Coins 500").status, 0);
  std::string id = ReadFile(dir + "/device-id");
  // 32 characters of identifier and one newline; the newline is taken off before the text is
  // changed.
  ASSERT_EQ(id.size(), 33u);
  id.pop_back();
  // toupper is defined for unsigned char values and EOF, so a plain char, which may be negative,
  // is converted first.
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Writes the same identifier in capitals and with a Windows line end, as an editor might leave
  // it. The entry names depend on the identifier, so unless it is read as the same one the saved
  // coins would seem to be gone.
  std::ofstream(dir + "/device-id", std::ios::binary) << id << "\r\n";
  const Result got = RunIn(dir, "--quiet prefs get Coins");
  EXPECT_EQ(got.stdoutOnly, "500\n") << got.output;
  EXPECT_EQ(ReadFile(dir + "/device-id"), id + "\r\n") << "the file is left as the user wrote it";
  std::filesystem::remove_all(dir);
}

// Seeds 13 and 28 are runs that the stand-in once kept alive past the demo's time, with no
// game over to print: now it lets go halfway through, and the run ends as a player's would.
class Demo : public ::testing::TestWithParam<int> {};

// Launches with neither a scenario nor a length, which plays the demo, and compares the printed
// panel with the store the run leaves behind. The seed is part of the folder's name, so the
// instances do not share a store.
TEST_P(Demo, PrintsTheGameOverPanelAsTheStoreKeepsIt) {
  std::string dir = testing::TempDir() + "lanerunner-demo-" + std::to_string(::getpid()) + "-" +
                    std::to_string(GetParam());
  std::filesystem::remove_all(dir);
  Result r = RunIn(dir, "--headless --quiet --seed " + std::to_string(GetParam()));
  ASSERT_EQ(r.status, 0) << r.output;
  std::smatch m;
  // The three lines must follow one another directly. The groups are the coins, the score and the
  // best score, in that order.
  ASSERT_TRUE(std::regex_search(r.stdoutOnly, m,
                                std::regex("金币: (\\d+)\n分数: (\\d+)\n最高分数: (\\d+)\n")))
      << r.stdoutOnly;
  Result dump = RunIn(dir, "--quiet prefs dump");
  ASSERT_EQ(dump.status, 0);
  // HighScore is stored as the distance, not as the shown score: a distance of 123.6 appears as
  // lround(123.6) * 10 = 1240, neither 1230 nor 1236.
  auto prefs = nlohmann::json::parse(dump.stdoutOnly);
  EXPECT_EQ(std::stoi(m[1]), prefs["Coins"].get<int>()) << "a fresh store holds the run's coins";
  EXPECT_GT(std::stoi(m[1]), 0);
  EXPECT_EQ(m[2], m[3]) << "the first run is the record";
  // The panel shows ten times the distance rounded to a whole number, not cut down to one.
  EXPECT_EQ(std::stoi(m[3]), std::lround(prefs["HighScore"].get<float>()) * 10);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Demo, ::testing::Values(3, 13, 28));

TEST(Game, TheTestTracksBlocksAreSolidUnderARollAndAgainstAJumpThatComesDownShort) {
  Result r = RunGame("--headless --quiet --script " + Scenario("testtrack_solid.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The scenario's last record is the runner's. It is copied out here because the vector that
  // JsonLines returns is gone at the end of the statement.
  nlohmann::json player = JsonLines(r.stdoutOnly).back()["player"];
  // Index 1 is the height and index 2 the way along the track.
  float y = player["position"][1], z = player["position"][2];
  // The block ahead's face is at z = 300; the runner's capsule reaches 0.35 ahead of it.
  EXPECT_LE(z + 0.35f, 300.03f) << "killed at the face, not inside";
  // Together with the check above, z has to lie over 299 and at most at 300.03 - 0.35 = 299.68. A
  // lower value would mean that the runner died before it reached the block.
  EXPECT_GT(z, 299) << "at the face";
  EXPECT_GT(y, 1) << "in the air, coming down short of the top";
}

TEST(Game, TheTestTracksRunnerNeitherHangsOnABlocksEdgeNorStandsUpInsideABar) {
  Result edge = RunGame("--headless --quiet --script " + Scenario("testtrack_block_edge.txt"));
  ASSERT_EQ(edge.status, 0) << edge.output;
  std::vector<nlohmann::json> prints;  // 3 s after the jump, and 30 s later
  for (auto& line : JsonLines(edge.stdoutOnly))
    if (line.contains("player")) prints.push_back(line["player"]);
  ASSERT_EQ(prints.size(), 2u);
  const nlohmann::json &first = prints[0], &last = prints[1];
  const float z = first["position"][2];
  // Two outcomes are right: dead at the side block's face, or past it and still running. What must
  // not happen is a runner that lives but is stuck on the edge.
  if (first["iDie"]) {
    // The side block's face is at z = 200; the runner's capsule reaches 0.35 ahead of it.
    EXPECT_LE(z + 0.35f, 200.03f) << "killed at the face, not inside";
  } else {
    // More than 100 units in the 30 s between the two records, a little over 3 a second, which a
    // runner that hangs on the edge would not cover.
    EXPECT_GT(last["position"][2].get<float>(), z + 100) << "alive, it runs on";
  }

  // The scenario makes the checks for the bar itself, so the exit status is the whole result.
  Result roll = RunGame("--headless --quiet --script " + Scenario("testtrack_roll_under_bar.txt"));
  EXPECT_EQ(roll.status, 0) << roll.output;
}

TEST(Game, TheRunsStartEffectComesASecondInAboveAndAheadOfTheRunner) {
  Result r = RunGame("--headless --quiet --script " + Scenario("start_effect.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto lines = JsonLines(r.stdoutOnly);
  // Records are taken by their place, so a printing command added near the start of the scenario
  // would shift this index.
  EXPECT_NEAR(lines[1]["time"].get<double>(), 1.0, 0.1);
  EXPECT_NEAR(lines.back()["object"]["position"][1].get<float>(), 10, 0.2);
}

TEST(Game, ADeathAsksTheHostForItsEndOfRunAdOnceFromEachPlace) {
  Result r = RunGame("--headless --quiet --seed 5 --script " + Scenario("death_ad_calls.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The whole list is compared: a third call, or an in-play ad under this label, fails as much as
  // a missing one.
  EXPECT_EQ(Methods(HostCallsByLabel(r.stdoutOnly).at("after-death")),
            std::vector<std::string>(2, "ShowADOnFinish"));
}

TEST(Game, APaidCoinMissionStaysDoneWhenTheBalanceFalls) {
  std::string dir = testing::TempDir() + "lanerunner-missions-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  // The store is filled with the tool before the game starts, and both launches use the same
  // folder. What becomes of the mission is checked in the scenario, so its exit status decides.
  ASSERT_EQ(RunIn(dir, "--quiet prefs set cc 1").status, 0);
  ASSERT_EQ(RunIn(dir, "--quiet prefs set Coins 1000").status, 0);
  Result r = RunIn(dir, "--headless --quiet --script " + Scenario("missions_paid.txt"));
  EXPECT_EQ(r.status, 0) << r.output;
  std::filesystem::remove_all(dir);
}

TEST(Game, ASeededRunCollectsCoinsAPowerUpAndTreasuresThatTheStoreKeeps) {
  std::string dir = testing::TempDir() + "lanerunner-treasure-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  Result run = RunIn(dir, "--headless --quiet --seed 3 --script " + Scenario("seeded_pickups.txt"));
  ASSERT_EQ(run.status, 0) << run.output;
  Result dump = RunIn(dir, "--quiet prefs dump");
  ASSERT_EQ(dump.status, 0);
  auto prefs = nlohmann::json::parse(dump.stdoutOnly);
  EXPECT_GT(prefs["Coins"].get<int>(), 0);
  // Which kinds turn up depends on the run, so the nine counts are added together and a single
  // treasure of any kind is enough.
  int treasures = 0;
  // The dump has to list every one of these keys: one that is absent would read as null, and
  // get<int>() throws on that.
  for (const char* key :
       {"mBook", "mPipe", "mEmerald", "mGold", "mKalyan", "mLamp", "mRubin", "mUrna", "mVaza"})
    treasures += prefs[key].get<int>();
  EXPECT_GT(treasures, 0);
  std::filesystem::remove_all(dir);
}

// Follows the money through one session. Later records overwrite earlier ones in the loop, so the
// balance and the shown text compared at the end are the last that the scenario printed.
TEST(Game, GoesFromTheMenusGiftAndShopThroughARunBackToTheMenuWithTheNewBalance) {
  Result r = RunGame("--headless --quiet --script " + Scenario("menu_loop.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  // -1 stands for "never printed". No run can earn it, so the assertion below tells a missing
  // record from a run with no coins.
  int runCoins = -1, balance = -1;
  std::string shown;
  for (auto& l : JsonLines(r.stdoutOnly)) {
    if (l.contains("prefs")) balance = l["prefs"]["Coins"].get<int>();
    if (!l.contains("object")) continue;
    std::string text = l["object"].value("text", "");
    // The label is cut off by its length in bytes, not characters: the two Chinese signs take
    // three bytes each in UTF-8, and the colon and blank make it 8. From "金币: 25" that leaves 25.
    if (l["object"]["name"] == "goCoin")
      runCoins = std::stoi(text.substr(std::string("金币: ").size()));
    if (l["object"]["name"] == "CoinsText") shown = text;
  }
  ASSERT_GE(runCoins, 0) << r.stdoutOnly;
  // A run that brings 25 coins has to leave 325 in the store, and the menu must show that same
  // number.
  EXPECT_EQ(balance, 300 + runCoins) << "the daily gift and the run's coins";
  EXPECT_EQ(shown, std::to_string(balance));
}

TEST(Game, TheRunWaitsWhileItsGiftPackIsOpen) {
  Result r = RunGame("--headless --quiet --script " + Scenario("gift_in_run.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto lines = JsonLines(r.stdoutOnly);
  ASSERT_GE(lines.size(), 5u) << r.stdoutOnly;
  // The second and fifth records were printed with the pack open, so these places are tied to the
  // order of the scenario's commands. The size check above covers index 4.
  double opened = lines[1]["time"].get<double>(), whileOpen = lines[4]["time"].get<double>();
  EXPECT_GT(opened, 0.0);
  // Exact equality is meant, although these are doubles: a clock that stands still gives the very
  // same value, and even one frame would show as about 0.017 s.
  EXPECT_EQ(whileOpen, opened) << "game time went on behind the gift pack";
  // The last record shows that the run moves on after the wait and is not stuck for good.
  EXPECT_GT(lines.back()["player"]["Distance"].get<float>(), 0.f);
}

TEST(Game, PaysTheDailyGiftByTheScenarioClock) {
  Result r = RunGame("--headless --quiet --scene sandbox --script " + Scenario("menu_days.txt"));
  EXPECT_EQ(r.status, 0) << r.output;
}

// The first row is well formed but names a day February does not have, so the calendar is checked
// and not just the pattern. The 5 lacks a unit, and the last row uses a word the command does not
// know.
TEST(Game, RefusesClockCommandsItCannotRead) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"clock set 2026-02-30T10:00:00", "clock set: \"2026-02-30T10:00:00\" is no date and time"},
      {"clock set tomorrow", "is no date and time"},
      {"clock advance 5", "clock advance: \"5\" is no duration"},
      {"clock stop", "usage: clock set"}};
  std::string file = testing::TempDir() + "clock-" + std::to_string(::getpid()) + ".txt";
  for (auto& c : cases) {
    // Opening the file for writing empties it, so each round leaves just its own line. The stream
    // closes at the end of the statement, before the game reads it.
    std::ofstream(file) << c.line << "\n";
    Result r = RunGame("--headless --quiet --scene sandbox --script " + file);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.line << "\n" << r.output;
  }
  std::filesystem::remove(file);
}

// Starts the game at a fixed time with --clock and reads the guard's decision from the log and the
// host's calls. The first two rows fall in the same evening hour and differ in the weekday; the
// third has no host to ask.
TEST(Game, TheGuardLetsAMinorLaunchPlayOnlyInThePermittedHourAndWithoutAHostNever) {
  std::string minor = " --host-profile " + Scenario("host-not-adult.json");
  struct Case {
    std::string args;
    const char* script;
    const char* launchLog;  // what the guard's start step wrote: the hour and the weekday
  } cases[] = {
      {"--clock 2026-06-13T20:58:30" + minor, "guard_minor_saturday.txt",
       "20\nSaturday\nhost: RealName()"},
      {"--clock 2026-06-10T20:30:00" + minor, "guard_minor_wednesday.txt",
       "20\nWednesday\nhost: RealName()"},
      {"--clock 2029-01-02T08:15:00 --host none", "guard_no_host.txt", "8\nTuesday\n"},
  };
  for (const Case& c : cases) {
    Result r = RunGame("--headless " + c.args + " --script " + Scenario(c.script));
    ASSERT_EQ(r.status, 0) << c.script << "\n" << r.output;
    // The newlines inside the searched text demand that the entries follow each other directly:
    // for the Saturday row first the hour 20, then the weekday, then the question to the host.
    EXPECT_NE(r.stderrOnly.find(c.launchLog), std::string::npos) << c.script << "\n"
                                                                 << r.stderrOnly;
    // The other two scenarios are judged by their own checks; the labels read below are looked up
    // for the Wednesday one alone.
    if (std::string(c.script) != "guard_minor_wednesday.txt") continue;
    auto calls = HostCallsByLabel(r.stdoutOnly);
    // An empty list, not a missing one: the scenario did list its calls after the press, and there
    // were none.
    EXPECT_EQ(calls.at("start-button"), nlohmann::json::array()) << "the start button took a press";
    EXPECT_EQ(calls.at("exit-button"),
              nlohmann::json::parse(R"([{"method": "VespExit", "args": []}])"));
  }
}

// The host's calls each "host-calls LABEL" of a scenario listed, by method name.
std::map<std::string, std::vector<std::string>> HostCallMethods(const std::string& out) {
  std::map<std::string, std::vector<std::string>> lists;
  // Drops the arguments and keeps the order of the calls within a label, so a test can compare
  // with a plain list of names.
  for (auto& [label, calls] : HostCallsByLabel(out)) lists[label] = Methods(calls);
  return lists;
}

TEST(Game, ALaunchBeginsOnTheStartScreenAndEveryClickReachesTheHostAsItsRoleSays) {
  Result r = RunGame("--headless --script " + Scenario("shell_launch.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  using V = std::vector<std::string>;
  auto calls = HostCallMethods(r.stdoutOnly);
  EXPECT_EQ(calls.at("launch"), V{"RealName"}) << "the play-time guard of the start scene";
  EXPECT_EQ(calls.at("start-button"), V{}) << "no ads (role 7)";
  const V& menu = calls.at("menu-loaded");
  // Makes the step back by two from the end valid.
  ASSERT_GE(menu.size(), 2u);
  // Only the last two calls of the menu's loading are held to their order; the four queries below
  // may come anywhere. The extra brackets keep the macro from splitting the braced list at its
  // comma.
  EXPECT_EQ(V(menu.end() - 2, menu.end()), (V{"ShowOPPO", "ShowVIVO"}));
  // SetMoreGame and SetMorGame are two separate method names, both expected with exactly this
  // spelling.
  for (const char* query : {"SetMoreGame", "SetPolicy", "SetEmail", "SetMorGame"})
    EXPECT_NE(std::find(menu.begin(), menu.end(), query), menu.end()) << query;
  EXPECT_EQ(calls.at("confirm-button"), V{}) << "the start canvas's confirm button";
  EXPECT_EQ(calls.at("no-list"), V{"ShowADOnAnyWhere"}) << "a button in no list";
  EXPECT_EQ(calls.at("game-control"), V{"ShowADOnPlay"});
  EXPECT_EQ(calls.at("store-ads"), (V{"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"}));
  EXPECT_EQ(calls.at("rewarded"), V{"ShowVideo"}) << "a rewarded button";
  EXPECT_EQ(calls.at("taken-out"), (V{"ShowVideo", "ShowADOnAnyWhere"}))
      << "taken out of its list by T+D";
  EXPECT_EQ(calls.at("settings-drawer"), (V{"ShowADOnPlay", "ShowADOnPlay"}));
  EXPECT_EQ(calls.at("play-button"), V{"ShowADOnAnyWhere"}) << "the play button's own ad";
  EXPECT_EQ(calls.at("pause-continue"), (V{"adPause", "ShowADOnPlay", "ShowADOnPlay"}))
      << "the pause button's own call, then the ads of pause and continue as game controls";
  // The ad manager reports ready once in the whole session, although three scenes are loaded; a
  // second line would mean that it was set up again.
  EXPECT_EQ(Count(r.stderrOnly, "广告管理器已就绪"), 1u);
  EXPECT_EQ(Count(r.stderrOnly, "新场景已加载，场景名字"), 3u) << "start, menu and main";
}

TEST(Game, TheDeveloperToolsSceneShowsTheBlanketBindersCountersAndTestPanel) {
  Result r = RunGame("--headless --quiet --scene adtools --script " + Scenario("adtools.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  using V = std::vector<std::string>;
  auto calls = HostCallMethods(r.stdoutOnly);
  // The two ads an ordinary click brings in this scene, in this order. The lists below are this
  // pair with the pressed button's own call added.
  const V blanket = {"ShowADOnAnyWhere", "ShowADOnPlay"};
  EXPECT_EQ(calls.at("press-tool"), blanket);
  // Three presses with two ads each, and the counter's own call before the third pair: 3 * 2 + 1 =
  // 7 calls.
  EXPECT_EQ(calls.at("click-counter"),
            (V{"ShowADOnAnyWhere", "ShowADOnPlay", "ShowADOnAnyWhere", "ShowADOnPlay",
               "ShowTestNative", "ShowADOnAnyWhere", "ShowADOnPlay"}))
      << "the counter's call on the third press, before that press's click";
  EXPECT_EQ(calls.at("ov-click"), (V{"ShowSanXing", "ShowADOnAnyWhere", "ShowADOnPlay"}));
  EXPECT_EQ(calls.at("finish-panel"), (V{"ShowADOnFinish", "ShowADOnAnyWhere", "ShowADOnPlay"}))
      << "the panel shown by the click calls the end-of-run ad";
}

// The start screen is the start scene's: a session that goes on to another scene by another
// way than its start button (a check's --scene, a scenario's scene or start) plays without it,
// and a press at the middle of the screen never reaches its lamp (three presses: the store ads).
TEST(Game, ASessionPastTheStartSceneHasNoStartScreenOverItsScenes) {
  // Three full presses at one point, then two frames before the calls are listed. The scripts list
  // "before" first, so that calls made while launching do not land under "presses".
  const std::string presses =
      "press 640 400\nrelease 640 400\npress 640 400\nrelease 640 400\n"
      "press 640 400\nrelease 640 400\nframes 2\nhost-calls presses\n";
  struct Case {
    const char* what;
    std::string args, script;
    // How often ShowOV must be called: once if the presses reached the start screen's lamp, not at
    // all if that screen is gone.
    int showOV;
  } cases[] = {
      {"the start screen itself", "", "frames 3\nhost-calls before\n" + presses, 1},
      {"--scene testtrack", "--scene testtrack", "frames 3\nhost-calls before\n" + presses, 0},
      {"scene main after the start scene", "",
       "scene main\nexpect object StartHomePanel activeSelf false\nhost-calls before\n" + presses,
       0},
      {"scene menu after the start scene", "",
       "scene menu\nexpect object StartHomePanel activeSelf false\nhost-calls before\n" + presses,
       0},
      {"start menu", "", "start menu\nframes 3\nhost-calls before\n" + presses, 0},
  };
  const std::string dir = apptest::FreshDir("lanerunner-start-canvas");
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir + "/scenario.txt";
    std::ofstream(file) << c.script;
    const Result r = RunGame("--headless --quiet " + c.args + " --script " + file);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> pressed = HostCallMethods(r.stdoutOnly).at("presses");
    // Just this one method is counted, because the presses may well hit a button of the scene
    // itself, which makes calls of its own.
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), "ShowOV"), c.showOV) << r.stdoutOnly;
  }
  std::filesystem::remove_all(dir);
}

// The scenario holds the queries and the expected answers, so the exit status alone is checked.
TEST(Game, TheShippedWordListAnswersTheFiltersQueries) {
  Result r = RunGame("--headless --quiet --script " + Scenario("badword_shipped.txt"));
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Game, HeadlessAndWindowedRunsOfASeededScenarioEndTheSame) {
  // A window needs either a display that is already there or xvfb-run to provide one. With
  // neither, the test is skipped and does not fail.
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0 && !std::getenv("DISPLAY"))
    GTEST_SKIP() << "no display and no xvfb-run";
  std::string script = " --quiet --seed 9 --script " + Scenario("seeded_run.txt");
  Result headless = RunGame("--headless" + script);
  ASSERT_EQ(headless.status, 0) << headless.output;
  std::string dir = testing::TempDir() + "lanerunner-window-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  // Sound plays nowhere: the machine's sound server is not what this compares. Mesa's software
  // driver leaves allocations behind when the window closes and unloads it, and once it is
  // gone a leak report cannot tell them from ours by library name; the headless run above is
  // leak-checked on the same scenario.
  std::string cmd = "env SDL_AUDIODRIVER=dummy LSAN_OPTIONS=detect_leaks=0 " +
                    std::string(LANERUNNER_BINARY) + " --fps 0 --data-dir " + dir + script;
  // The virtual display's number comes from the process id, so that tests running side by side
  // seldom ask for the same one: id 12345 gives 2000 + 2345 = 4345, and the range is 2000 to 6999.
  if (!std::getenv("DISPLAY"))
    cmd = "xvfb-run -n " + std::to_string(2000 + ::getpid() % 5000) +
          " -s '-screen 0 1280x720x24' " + cmd;
  Result windowed;
  // The file lies beside the data folder, not in it, because the folder is removed before the file
  // is read.
  std::string err = dir + "-stderr.txt";
  // stderr goes to its own file, since the JSON lines on stdout are to be compared with nothing
  // mixed in.
  FILE* p = popen((cmd + " 2>" + err).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
    windowed.stdoutOnly.append(buf.data(), n);
  int st = pclose(p);
  std::filesystem::remove_all(dir);
  std::ifstream errIn(err);
  std::string errText((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
  std::filesystem::remove(err);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << windowed.stdoutOnly << errText;
  // Without a window the game goes on headless and still exits 0. The test would then compare two
  // headless runs and pass without having tried the window.
  ASSERT_EQ(errText.find("running headless"), std::string::npos)
      << "the window did not open: " << errText;
  auto a = JsonLines(headless.stdoutOnly), b = JsonLines(windowed.stdoutOnly);
  ASSERT_EQ(a.size(), b.size());
  // Compares record by record, so that a failure names the first line that differs.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
  EXPECT_GT(a[3]["player"]["Distance"].get<float>(), 10.f) << "the run really went somewhere";
}

TEST(Game, RefusesBadOptionsWithAMessage) {
  // The rows mix malformed text with values out of range: 1e400 is past the largest double, about
  // 1.8e308, and a --clock value needs a time as well as a date. "--screenshot" and "--record" are
  // refused for their company, as neither goes with --headless.
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--size 12", "expected WxH"},
      {"--size 800x", "expected WxH"},
      {"--frames -3",
       "--frames: expected a whole number of frames, 0 or more (such as 600), got "
       "\"-3\""},
      {"--frames 1.5", "got \"1.5\""},
      {"--seconds 1e400", "--seconds: expected a number of seconds of game time, 0 or more"},
      {"--seconds -2", "got \"-2\""},
      {"--headless --screenshot x.png",
       "--screenshot needs the window, and --headless runs "
       "without one"},
      {"--headless --record x.txt", "--record needs the window, and --headless runs without one"},
      {"--script /no/such/file.txt", "File does not exist"},
      {"--scene nowhere --headless", "no scene named \"nowhere\""},
      {"--bogus", "--bogus"},
      {"--clock 2026-02-30T10:00:00", "--clock: expected a date and time"},
      {"--clock 2026-06-10", "--clock: expected a date and time"},
      {"--smtp-port 0", "--smtp-port"},
      {"--smtp-ca-bundle /no/such/ca.pem", "File does not exist"},
  };
  for (auto& c : cases) {
    Result r = RunGame(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    // The limit is on everything the program prints: a message that spelled out the range of a
    // double would need over 300 digits for one bound alone.
    EXPECT_LT(r.output.size(), 400u) << "no 300-digit ranges: " << r.output;
  }
}

// Every mistake on the command line exits 2 and says, naming the option, what is wrong in words
// (not the parser's own codes and texts).
TEST(Game, EveryUsageErrorExitsTwoNamingTheOptionAndTheFault) {
  // The upper end is 2^64 - 1, the largest unsigned 64-bit number. The row that is greater by one
  // must be refused, not wrapped round to 0.
  const std::string seedRule = "a whole number from 0 to 18446744073709551615";
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--seed -3", "--seed: expected " + seedRule + ", got \"-3\""},
      {"--seed 18446744073709551616", "--seed: expected " + seedRule},
      {"--seed 1.5", "--seed: expected " + seedRule + ", got \"1.5\""},
      {"--seed abc", "got \"abc\""},
      {"--smtp-port x", "--smtp-port: expected a port number from 1 to 65535, got \"x\""},
      {"--bogus", "unexpected argument \"--bogus\""},
      {"-- x", "unexpected argument \"x\" "},
      {"--headless --frames", "--frames needs a value"},
      {"--host nowhere", "--host: nowhere not in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunGame(c.args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.stderrOnly.find(c.message), std::string::npos) << r.stderrOnly;
    // Pieces of the option parser's own wording. The "--" in quotes is among them because for "--
    // x" the message has to name x and not the separator.
    for (const char* raw : {"Could not convert", "not expected", "\"--\""})
      EXPECT_EQ(r.stderrOnly.find(raw), std::string::npos) << r.stderrOnly;
  }
}

// A leading zero is no octal prefix (the parser's own reading made "--frames 010" eight frames
// and refused "028"; the command-line fuzzer found it).
TEST(Game, NumbersOnTheCommandLineAreDecimal) {
  for (const auto& [frames, ran] :
       {std::pair{"010", "ran 10 frames"}, std::pair{"028", "ran 28 frames"}}) {
    // The count is an info line of the log, which the test's --verbose puts on stderr.
    const Result r = RunGame(std::string("--headless --frames ") + frames);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.stderrOnly.find(ran), std::string::npos) << r.stderrOnly;
  }
}

// A seed the command line takes, a recording writes as its opening line: it must play back.
TEST(Game, ARecordedSeedReplaysTheSame) {
  // Runs through the output and returns the last hash printed, or an empty string if there was
  // none. Parsing with exceptions off turns a bad line into a discarded value, so the failure can
  // show the line itself.
  const auto hashOf = [](const Result& r) {
    EXPECT_EQ(r.status, 0) << r.output;
    std::string hash;
    std::istringstream in(r.stdoutOnly);
    for (std::string line; std::getline(in, line);) {
      const auto l = nlohmann::json::parse(line, nullptr, false);
      EXPECT_FALSE(l.is_discarded()) << line;
      if (l.contains("hash")) hash = l["hash"];
    }
    return hash;
  };
  // The largest seed the option takes. A replay that read it as a signed or a floating-point
  // number would lose it.
  const std::string played = hashOf(RunGame(
      "--headless --quiet --seed 18446744073709551615 --script " + Scenario("seeded_run.txt")));
  // Two runs that print no hash would agree on the empty string; the length check rules that out
  // before the comparison.
  ASSERT_EQ(played.size(), 32u);
  const std::string dir = apptest::FreshDir("lanerunner-seed");
  std::filesystem::create_directories(dir);
  // Puts the seed line in front of a copy of the whole scenario, in the form a recording has. Both
  // streams are temporaries, so the file is complete when the game opens it.
  std::ofstream(dir + "/replay.txt") << "seed 18446744073709551615\n"
                                     << std::ifstream(Scenario("seeded_run.txt")).rdbuf();
  // No --seed here: the number can come only from the file's first line.
  EXPECT_EQ(hashOf(apptest::RunIn(LANERUNNER_BINARY, dir,
                                  "--headless --quiet --script " + dir + "/replay.txt")),
            played);
  std::filesystem::remove_all(dir);
}

TEST(Game, VersionNamesTheBuild) {
  for (const auto& [binary, name] : {std::pair{LANERUNNER_BINARY, "lanerunner"},
                                     std::pair{QUICKGAME_BINARY, "lanerunner-quickgame"}}) {
    const Result r = apptest::RunFresh(binary, "--version");
    EXPECT_EQ(r.status, 0) << r.output;
    // Stricter about the commit than the test of the log's first line: at least seven hex digits,
    // with "-dirty" allowed after them, or the word unknown.
    EXPECT_TRUE(std::regex_match(
        r.stdoutOnly,
        std::regex(std::string(name) +
                   " [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit ([0-9a-f]{7,}(-dirty)?|unknown), "
                   "[A-Za-z]+ build\\)\n")))
        << r.stdoutOnly;
  }
}

TEST(Game, WindowOnlyOptionsWithoutADisplaySaySoInsteadOfBlamingHeadless) {
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Both launches are made while the variables are unset, and the checks wait until these are
  // restored.
  const Result shot = RunGame("--frames 3 --screenshot x.png");
  const Result record = RunGame("--frames 3 --record x.txt");
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  for (const auto& [option, r] : {std::pair{"--screenshot", shot}, std::pair{"--record", record}}) {
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.stderrOnly.find(std::string(option) + " needs a window, and there is no display ("),
              std::string::npos)
        << r.stderrOnly;
    // The user never typed --headless, so a message that mentions it would point at the wrong
    // cause.
    EXPECT_EQ(r.stderrOnly.find("--headless"), std::string::npos) << r.stderrOnly;
  }
}

TEST(Game, BadFilesAreRefusedNamingFileLineAndFaultInPlainWords) {
  const std::string dir = testing::TempDir() + "bad-files-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    const char* option;  // the file is given with this option
    std::string bytes;
    std::string message;  // after the file name
  } cases[] = {
      {"profile with a number out of range", "--host-profile",
       "{\"ShowVideo\": {\"afterSeconds\": 1e400}}",
       ": line 1, column 36: the number 1e400 is out of range"},
      {"profile on two lines, cut short", "--host-profile", "{\n  \"SetEmail\": \"1",
       ": line 2, column 17: not valid JSON: invalid string: missing closing quote"},
      {"profile that is not UTF-8", "--host-profile", "{\"SetEmail\": \"\xff\"}",
       ": line 1, column 15: not valid JSON: invalid string: ill-formed UTF-8 byte"},
      {"scenario that is not UTF-8", "--script", "frames 1\nprint object \xff\n",
       ", line 2: not UTF-8 text (byte 0xFF at byte 14 of the line)"},
  };
  // The other two rows count likewise: the stray byte follows fourteen characters in the profile,
  // so column 15, and the thirteen characters of "print object " in the scenario, so byte 14.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir + "/file.txt";
    std::ofstream(file, std::ios::binary) << c.bytes;
    const Result r = RunGame(std::string("--headless --quiet ") + c.option + " " + file);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(file + c.message), std::string::npos) << r.output;
    // The JSON library's own exception prefix must not show through in the message.
    EXPECT_EQ(r.output.find("json.exception"), std::string::npos) << r.output;
  }
  std::filesystem::remove_all(dir);
}

TEST(Game, TheSameSeedAndScenarioGiveTheSameStateHash) {
  const auto hashOf = [](const std::string& seed) {
    const Result r =
        RunGame("--headless --quiet --seed " + seed + " --script " + Scenario("seeded_run.txt"));
    EXPECT_EQ(r.status, 0) << r.output;
    std::string hash;
    for (auto& l : JsonLines(r.stdoutOnly))
      if (l.contains("hash")) hash = l["hash"];
    return hash;
  };
  const std::string first = hashOf("9");
  // An empty hash from every run would satisfy the next comparison, so the first one has to be a
  // real one of 32 characters.
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(hashOf("9"), first);
  // A hash that ignored the state would pass the check above; another seed has to change it.
  EXPECT_NE(hashOf("10"), first) << "the hash follows the run";
}

// A capital X is taken as well. 12x12 has the right form and is still refused, so the size itself
// is checked too, and text after the height spoils the whole value.
TEST(ParseSize, AcceptsWidthByHeightOnly) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"1280x720", true, 1280, 720}, {"640X480", true, 640, 480},
               {"1280", false, 0, 0},         {"x720", false, 0, 0},
               {"12x12", false, 0, 0},        {"100x100y", false, 0, 0},
               {"-5x100", false, 0, 0}};
  for (auto& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(app::ParseSize(c.text, w, h), c.ok) << c.text;
    // The two outputs are compared only after a success; what a refused text leaves in them is not
    // part of the check.
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

}  // namespace

TEST(Game, TheMenusFeedbackFormMailsAReportToTheServerTheOptionsName) {
  smtptest::PeerOptions o;
  o.password = "desktop-auth-code";  // what the shipped host profile gives as the code
  // The mail server has to be running before the game is launched, because its port and
  // certificate file go on the command line. The options are read when it is built, so the
  // password is set first.
  smtptest::SmtpPeer peer(o);
  // Through the start screen to the menu, as a player goes.
  Result r =
      RunGame("--headless --smtp-host localhost --smtp-port " + std::to_string(peer.port()) +
              " --smtp-ca-bundle " + peer.ca() + " --script " + Scenario("feedback_mail.txt"));
  ASSERT_EQ(r.status, 0) << r.output;
  auto mails = peer.Mails();
  // One press of the form must send one mail; none and two are both wrong.
  ASSERT_EQ(mails.size(), 1u) << r.output;
  EXPECT_EQ(mails[0]["subject"], "关于桌面平台应用《三道跑酷》的问题提交");
  const std::string line = "==============================\n";
  // The body is compared whole: the heading with the player's name, the two ticked problems
  // numbered in order, and the typed text at the end.
  EXPECT_EQ(smtptest::Lines(mails[0]["body"]),
            line + "桌面渠道用户\"desktop-player-1\"在桌面平台应用《三道跑酷》中遇见了以下问题:\n" +
                "·1.看完广告没有获得奖励\n·2.金币、道具或存档丢失\n" + line +
                "其他问题：\n排行榜打不开");
  // RunGame puts the full log on stderr, so this shows that not even there is the mail password
  // written out.
  EXPECT_EQ(r.stderrOnly.find("desktop-auth-code"), std::string::npos) << r.stderrOnly;
}
