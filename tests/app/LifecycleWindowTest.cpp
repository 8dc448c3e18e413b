// The game sent to the background as a phone sends it, in a real window, and ended there
// without warning: what was set before is on disk, in the settings file itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/platform/WindowFixture.h"

namespace {

namespace fs = std::filesystem;

// The game in a window of its own, its output read line by line as it comes.
class Game {
 public:
  explicit Game(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = fdopen(out[0], "r");
  }
  ~Game() {
    if (out_) fclose(out_);
    if (pid_ > 0) Kill();
  }
  bool started() const { return pid_ > 0 && out_; }

  // The next line of its output; false at its end.
  bool Line(std::string& line) {
    line.clear();
    for (int c; (c = fgetc(out_)) != EOF;) {
      if (c == '\n') return true;
      line.push_back(static_cast<char>(c));
    }
    return !line.empty();
  }
  // As the phone ends a backgrounded app: at once, no handler runs.
  int Kill() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) text.append(buf.data(), n);
    pclose(p);
  }
  return text;
}

// The "prefs" of the last `print prefs` line of a scenario's output.
nlohmann::json LastPrefs(const std::string& output) {
  nlohmann::json prefs;
  std::istringstream in(output);
  for (std::string l; std::getline(in, l);) {
    auto j = nlohmann::json::parse(l, nullptr, false);
    if (j.is_object() && j.contains("prefs")) prefs = j["prefs"];
  }
  return prefs;
}

TEST(Lifecycle, AGameEndedInTheBackgroundKeepsEverythingSetBeforeInItsSettingsFile) {
  windowtest::RequireDisplay();
  if (testing::Test::IsSkipped() || testing::Test::HasFailure()) return;
  const fs::path dir = testing::TempDir() + "lanerunner-lifecycle-" + std::to_string(::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  // The daily gift is claimed, a run counts its treasures and coins; away and back once (the
  // game resumes), then away again, where it is ended.
  std::ofstream(dir / "play.txt") << "clock set 2026-03-02T10:00:00\n"
                                     "scene menu\nframes 5\n"
                                     "scene main\nautoplay on\nseconds 20\n"
                                     "app background\nframes 30\n"
                                     "app foreground\nframes 30\n"
                                     "print prefs\n"
                                     "app background\nframes 600000\n";
  Game game({LANERUNNER_GAME, "--quiet", "--seed", "4", "--data-dir", (dir / "data").string(),
             "--script", (dir / "play.txt").string()});
  ASSERT_TRUE(game.started());
  std::vector<nlohmann::json> lines;
  int away = 0;
  for (std::string line; away < 2 && game.Line(line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    lines.push_back(j);
    ASSERT_TRUE(j.value("ok", false)) << line;
    if (j.value("cmd", "") == "app" && j.value("app", "") == "background") {
      EXPECT_TRUE(j.value("paused", false)) << "the game pauses as it leaves";
      ++away;
    }
    if (j.value("cmd", "") == "app" && j.value("app", "") == "foreground") {
      EXPECT_FALSE(j.value("paused", true)) << "and resumes when it comes back";
    }
  }
  ASSERT_EQ(away, 2) << "the scenario did not reach the background twice";
  const int status = game.Kill();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it was still running";

  // The game's frames stood still in the background and went on in the foreground.
  std::vector<int64_t> frame;  // after each command that shows it
  nlohmann::json before;
  for (const nlohmann::json& j : lines) {
    if (j.contains("frame")) frame.push_back(j["frame"].get<int64_t>());
    if (j.contains("prefs")) before = j["prefs"];
  }
  ASSERT_GE(frame.size(), 5u);
  const size_t n = frame.size();  // ... seconds 20, frames 30 away, frames 30 back
  EXPECT_EQ(frame[n - 2], frame[n - 3]) << "no frame of the game in the background";
  EXPECT_EQ(frame[n - 1], frame[n - 2] + 31)
      << "every frame of it in the foreground (the command's own and thirty)";
  ASSERT_TRUE(before.is_object());
  EXPECT_GT(before.size(), 3u) << before.dump();

  // Only the settings file itself and the device's id, as a phone's storage would hold them
  // had the system's write-ahead log of the file been lost with the process.
  const fs::path kept = dir / "kept";
  fs::create_directories(kept);
  for (const char* name : {"prefs.sqlite3", "device-id"})
    fs::copy_file(dir / "data" / name, kept / name);
  std::ofstream(dir / "read.txt") << "print prefs\n";
  const std::string read = Output(std::string(LANERUNNER_GAME) + " --headless --quiet --data-dir " +
                                  kept.string() + " --script " + (dir / "read.txt").string());
  EXPECT_EQ(LastPrefs(read), before) << read;
  fs::remove_all(dir);
}

}  // namespace
