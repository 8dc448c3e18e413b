#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scenario/ScenarioRunner.h"

using engine::ScenarioRunner;

namespace {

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
  void Update() override {
    using engine::Input;
    auto p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0))
      seen.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    if (Input::GetMouseButtonUp(0))
      seen.push_back("up " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  void Echo(const std::string& t) { engine::Log::Info("echo[" + t + "]"); }
  LANERUNNER_OPERATIONS(PointerLog, Echo)
};

class Runner : public ::testing::Test {
 protected:
  Runner() : engine(Config()), runner(out) {
    engine::SceneManager::Register(
        "probe", -1, [] { engine::GameObject::Create("Probe")->AddComponent<PointerLog>(); });
  }
  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.screenWidth = 800;
    c.screenHeight = 600;
    return c;
  }
  PointerLog* probe() { return engine::GameObject::Find("Probe")->GetComponent<PointerLog>(); }
  engine::Engine engine;
  std::ostringstream out;
  ScenarioRunner runner;
};

TEST_F(Runner, SwipesGoThroughThePointerFromTheScreenCentre) {
  ASSERT_TRUE(runner.RunLines({"scene probe", "swipe left", "swipe up"}));
  EXPECT_EQ(probe()->seen,
            (std::vector<std::string>{"down 400,300", "up 200,300", "down 400,300", "up 400,450"}));
}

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

TEST_F(Runner, ExpectChecksWhatPrintShowsAndUntilWaitsForAPosition) {
  ASSERT_TRUE(runner.RunLines({"scene probe"}));
  EXPECT_TRUE(runner.RunLine("expect object Probe activeSelf true"));
  EXPECT_TRUE(runner.RunLine("expect object Probe position.1 0"));
  EXPECT_FALSE(runner.RunLine("expect object Probe activeSelf false"));
  EXPECT_NE(runner.lastError().find("object activeSelf is true, not false"), std::string::npos);
  EXPECT_FALSE(runner.RunLine("expect object Probe nothing 1"));
  EXPECT_NE(runner.lastError().find("has no field \"nothing\""), std::string::npos);
  auto* probe = engine::GameObject::Find("Probe");
  struct Mover : engine::Behaviour {
    void Update() override { transform()->Translate({0, 0, 1}, engine::Space::World); }
  };
  probe->AddComponent<Mover>();
  EXPECT_TRUE(runner.RunLine("until Probe z >= 30"));
  EXPECT_GE(probe->transform()->position().z, 30.f);
  EXPECT_LT(probe->transform()->position().z, 31.f);
  EXPECT_FALSE(runner.RunLine("until Probe z <= -5 0.5"));
  EXPECT_NE(runner.lastError().find("after 0.500000 s"), std::string::npos);
}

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
  };
  for (auto& c : cases) {
    EXPECT_FALSE(runner.RunLine(c.line)) << c.line;
    EXPECT_NE(runner.lastError().find(c.reason), std::string::npos) << runner.lastError();
  }
}

}  // namespace
