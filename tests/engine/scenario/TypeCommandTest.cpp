/*
 * Runs the `type` command of a scenario runner against a live engine and checks its refusals as
 * well as the text that arrives. A behaviour on one game object asks for text input or gives it up
 * in its Update, so flipping its flag takes effect only at the next Step().
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/scenario/ScenarioRunner.h"

namespace {

// Stands for a focused text field: asks for typed text and keeps what arrives.
class TextSink : public engine::Behaviour {
 public:
  bool wants = true;
  std::vector<std::string> typed;
  void Update() override {
    auto& in = engine::Engine::Get().input();
    for (const engine::TextEvent& e : in.textEvents())
      if (e.kind == engine::TextEvent::Kind::Text) typed.push_back(e.text);
    if (wants)
      in.RequestTextInput(this, {});
    else
      in.ReleaseTextInput(this);
  }
};

TEST(TypeCommand, TypesIntoTheFocusedFieldAsWrittenOrUnquotedAndRefusesWithoutOne) {
  engine::Engine engine;
  std::ostringstream out;
  engine::ScenarioRunner runner(out);
  auto* sink = engine::GameObject::Create("Field")->AddComponent<TextSink>();
  sink->wants = false;
  engine.Step();
  EXPECT_FALSE(runner.RunLine("type 你好"));
  EXPECT_NE(runner.lastError().find("no input field has the focus"), std::string::npos)
      << runner.lastError();
  EXPECT_FALSE(runner.RunLine("type"));
  EXPECT_NE(runner.lastError().find("usage: type TEXT"), std::string::npos);

  sink->wants = true;
  engine.Step();
  EXPECT_TRUE(runner.RunLine("type 游戏  很卡"));
  EXPECT_TRUE(runner.RunLine("type \"  say \\\"hi\\\" \""));
  // No Step() follows the two commands, and `typed` is filled only in Update, so RunLine itself
  // must have let the engine run a frame. Quotes keep the outer spaces.
  EXPECT_EQ(sink->typed, (std::vector<std::string>{"游戏  很卡", "  say \"hi\" "}));
  EXPECT_NE(out.str().find("\"typed\":\"游戏  很卡\""), std::string::npos) << out.str();
}

}  // namespace
