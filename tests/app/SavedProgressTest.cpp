// The player's progress where the game meets the world outside: what a power cut leaves of a
// session (the game's saves, not only the store's), the prefs tool beside a running game, a
// device id that cannot be kept, and stored texts that are not text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SavedKeys.h"
#include "run/Controller.h"
#include "sim/Autopilot.h"
#include "tests/app/RunGame.h"
#include "tests/engine/store/PowerCut.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace {

using apptest::Result;
using store_test::PowerCut;

Result RunIn(const std::string& dir, const std::string& args) {
  return apptest::RunIn(LANERUNNER_BINARY, dir, args);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Power cuts in a session of the real game -------------------------------------------------

// The game headless in this process, its store behind the power-cut model; Cut() keeps only what
// had been synced (the worst a cut can do) and reads from that what the game would read.
class GamePowerCut : public ::testing::Test {
 protected:
  // `before` runs once the store is open, before the scene loads.
  void Open(const std::string& scene, const std::function<void()>& before = {}) {
    dir_ = apptest::FreshDir("lanerunner-cut");
    after_ = dir_ + "-after";
    PowerCut::Install().Reset();
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = dir_;
    o.seed = 3;
    session_ = std::make_unique<app::Session>(o);
    if (before) before();
    engine::SceneManager::LoadScene(scene);
    engine().RunFrames(3);
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(dir_);
    std::filesystem::remove_all(after_);
  }
  engine::Engine& engine() { return session_->engine(); }

  // What a start after a cut at this moment finds, read with `read`.
  template <typename Read>
  auto AfterACut(Read read) {
    std::mt19937 random(1);
    PowerCut::Install().CutInto(dir_, after_, random, 0);
    const auto live = engine::PlayerPrefs::store();
    engine::PlayerPrefs::SetStore(engine::SettingsStore::Open(after_ / "prefs.sqlite3"));
    auto found = read();
    engine::PlayerPrefs::SetStore(live);
    return found;
  }

  std::string dir_;
  std::filesystem::path after_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(GamePowerCut, TheRunsCoinsAndScoreSurviveACutRightAfterTheGameOver) {
  Open("main", [] { ProtectedPrefs::SetInt(saved::Coins, 500); });
  engine().module<sim::Autopilot>().SetEnabled(true);
  engine().RunGameSeconds(8);
  engine().module<sim::Autopilot>().SetEnabled(false);
  for (int i = 0; i < 60 * 60 && !Controller::iDie; ++i) engine().Step();
  ASSERT_TRUE(Controller::iDie);
  for (int i = 0; i < 60 * 5 && !engine::GameObject::Find("GameOverPanel"); ++i) engine().Step();
  ASSERT_NE(engine::GameObject::Find("GameOverPanel"), nullptr);
  const int coins = ProtectedPrefs::GetInt(saved::Coins);
  const float best = ProtectedPrefs::GetFloat(saved::HighScore, -1);
  ASSERT_GT(coins, 500) << "the run collected coins";
  ASSERT_GT(best, 0.f);
  const auto found = AfterACut([] {
    return std::pair{ProtectedPrefs::GetInt(saved::Coins, -1),
                     ProtectedPrefs::GetFloat(saved::HighScore, -1)};
  });
  EXPECT_EQ(found.first, coins);
  EXPECT_EQ(found.second, best);
}

TEST_F(GamePowerCut, ChangesReachTheDiskWithinHalfAMinuteOfPlayAndWhenTheHostCoversTheGame) {
  const std::pair<const char*, std::function<void(engine::Engine&)>> cases[] = {
      {"half a minute of play", [](engine::Engine& e) { e.RunFrames(60 * 31); }},
      {"the host covers the game",
       [](engine::Engine& e) {
         e.SetApplicationPaused(true);
         e.RunFrames(2);
       }},
  };
  for (const auto& [name, after] : cases) {
    SCOPED_TRACE(name);
    Open("menu");
    engine().RunFrames(60);
    ProtectedPrefs::SetInt(saved::d_LvL, 7);
    engine::PlayerPrefs::SetInt("power cut probe", 3);
    after(engine());
    const auto found = AfterACut([] {
      return std::pair{ProtectedPrefs::GetInt(saved::d_LvL, -1),
                       engine::PlayerPrefs::GetInt("power cut probe", -1)};
    });
    EXPECT_EQ(found.first, 7);
    EXPECT_EQ(found.second, 3);
    TearDown();
  }
}

// ---- The prefs tool beside a running game ---------------------------------------------------

// The game started as a player starts it, stopped with SIGKILL.
class RunningGame {
 public:
  RunningGame(const std::string& dir, const std::string& args) : log_(dir + "/game.log") {
    pid_ = fork();
    if (pid_ == 0) {
      const std::string command = std::string("exec ") + LANERUNNER_BINARY + " --data-dir " + dir +
                                  " --quiet --log " + log_ + " " + args;
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      std::_Exit(127);
    }
  }
  ~RunningGame() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Waits (in real time, for a build with sanitizers) until the log holds `line`.
  bool WaitForLog(const std::string& line) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(log_).find(line) == std::string::npos) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  std::string log_;
  pid_t pid_;
};

TEST(PrefsTool, RefusesAChangeThatARunningGameWouldWriteOver) {
  const std::string dir = apptest::FreshDir("lanerunner-running");
  ASSERT_EQ(RunIn(dir, "--quiet prefs set Coins 1225").status, 0);
  {
    // As many frames as it can count, so that it still runs when the checks below are done
    // however fast its frames are (a headless game on its start screen runs them unpaced).
    RunningGame game(dir, "--headless --frames 2000000000");
    ASSERT_TRUE(game.WaitForLog("广告管理器已就绪")) << "the game did not start";
    const Result set = RunIn(dir, "--quiet prefs set Coins 999999");
    EXPECT_EQ(set.status, 1) << set.output;
    EXPECT_NE(set.stderrOnly.find("\"Coins\" was not saved: the game is running on " + dir),
              std::string::npos)
        << set.stderrOnly;
    EXPECT_EQ(RunIn(dir, "--quiet prefs delete Coins").status, 1);
    const Result get = RunIn(dir, "--quiet prefs get Coins");
    EXPECT_EQ(get.stdoutOnly, "1225\n") << "reading is fine: " << get.output;
  }
  // Once the game has gone, the tool changes what it is asked to.
  EXPECT_EQ(RunIn(dir, "--quiet prefs set Coins 999999").status, 0);
  EXPECT_EQ(RunIn(dir, "--quiet prefs get Coins").stdoutOnly, "999999\n");
  std::filesystem::remove_all(dir);
}

// ---- A device id that cannot be kept ----------------------------------------------------------

TEST(PrefsTool, ADeviceIdThatCannotBeKeptIsNoPlaceForProgress) {
  struct Case {
    const char* name;
    // Puts a device-id in the folder that cannot be kept; false where this machine cannot.
    std::function<bool(const std::string& dir)> spoil;
    std::string reason;
  };
  std::unique_ptr<store_test::ReadOnly> immutable;
  const Case cases[] = {
      {"a link to a file that is not there",
       [](const std::string& dir) {
         std::filesystem::create_symlink(dir + "/card/device-id", dir + "/device-id");
         return true;
       },
       "device-id is a link to "},
      {"a damaged id that cannot be set aside",
       [&](const std::string& dir) {
         std::ofstream(dir + "/device-id") << "not an id\n";
         immutable = std::make_unique<store_test::ReadOnly>(dir + "/device-id");
         return ::geteuid() == 0 && immutable->ok();  // only the immutable flag stops a rename
       },
       "cannot be moved aside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = apptest::FreshDir("lanerunner-id");
    std::filesystem::create_directories(dir);
    if (!c.spoil(dir)) {
      immutable.reset();
      std::filesystem::remove_all(dir);
      continue;
    }
    // The game says so once and plays on with its values in memory.
    const Result game = RunIn(dir, "--headless --scene menu --frames 120");
    EXPECT_EQ(game.status, 0) << game.output;
    EXPECT_EQ(apptest::Count(game.stderrOnly, "device id: "), 1u) << game.stderrOnly;
    EXPECT_NE(game.stderrOnly.find(c.reason), std::string::npos) << game.stderrOnly;
    if (std::filesystem::exists(dir + "/prefs.sqlite3")) {
      EXPECT_EQ(store_test::RawDb(dir + "/prefs.sqlite3").Scalar("SELECT count(*) FROM settings"),
                "0")
          << "nothing written under an id that is gone with the run";
    }

    // The tool refuses what would be lost, and says why.
    const Result set = RunIn(dir, "--quiet prefs set Coins 700");
    EXPECT_EQ(set.status, 1) << set.output;
    EXPECT_NE(set.stderrOnly.find("\"Coins\" was not saved: the device id cannot be kept ("),
              std::string::npos)
        << set.stderrOnly;
    EXPECT_NE(set.stderrOnly.find(c.reason), std::string::npos) << set.stderrOnly;
    EXPECT_EQ(RunIn(dir, "--quiet prefs delete Coins").status, 1);
    // A plain setting does not hang on the id.
    EXPECT_EQ(RunIn(dir, "--quiet prefs set BGM_TYPE 0").status, 0);
    EXPECT_EQ(RunIn(dir, "--quiet prefs get BGM_TYPE").stdoutOnly, "0\n");
    immutable.reset();
    std::filesystem::remove_all(dir);
  }
}

// ---- Stored texts that are not text -----------------------------------------------------------

TEST(PrefsTool, AValueWhoseStoredTextIsNotUtf8ShowsAsDamaged) {
  const std::string dir = apptest::FreshDir("lanerunner-bytes");
  ASSERT_EQ(RunIn(dir, "--quiet prefs set Coins 5").status, 0);
  ASSERT_EQ(RunIn(dir, "--quiet prefs set mLamp 2").status, 0);
  std::string id = ReadFile(dir + "/device-id");
  id.pop_back();
  engine::SystemInfo::SetDeviceUniqueIdentifier(id);
  {
    store_test::RawDb raw(dir + "/prefs.sqlite3");
    ASSERT_TRUE(raw.Exec("UPDATE settings SET value = CAST(x'C3FF41' AS TEXT) WHERE key = '" +
                         ProtectedPrefs::md5("Coins") + "'"));
  }
  const Result dump = RunIn(dir, "--quiet prefs dump");
  ASSERT_EQ(dump.status, 0) << dump.output;
  const nlohmann::json prefs = nlohmann::json::parse(dump.stdoutOnly);
  EXPECT_EQ(prefs, nlohmann::json({{"Coins", {{"damaged", "\\xC3\\xFFA"}}}, {"mLamp", 2}}));

  const Result get = RunIn(dir, "--quiet prefs get Coins");
  EXPECT_EQ(get.status, 4);
  EXPECT_NE(get.stderrOnly.find("\"Coins\" is damaged: \\xC3\\xFFA\n"), std::string::npos)
      << get.stderrOnly;

  // The scenario commands that show the store show it too.
  const std::string script = dir + "/show.txt";
  std::ofstream(script) << "print prefs\nprint hash\n";
  const Result shown = RunIn(dir, "--headless --quiet --script " + script);
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_NE(shown.stdoutOnly.find("{\"damaged\":\"\\\\xC3\\\\xFFA\"}"), std::string::npos)
      << shown.stdoutOnly;
  EXPECT_NE(shown.stdoutOnly.find("\"hash\""), std::string::npos) << shown.stdoutOnly;
  std::filesystem::remove_all(dir);
}

}  // namespace
