#pragma once
// What the tests of the shell's panels and binders share: the host fixture, scenes made from a
// test's own builder, taps and held keys as a player makes them, and the shell's process-wide
// state set back between tests.
#include <functional>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Interaction.h"
#include "host/calls/ZelkADManager.h"
#include "host/devtools/ADTools.h"
#include "host/panels/Zelk_PausePanelManager.h"

class ShellFixture : public HostFixture {
 protected:
  ShellFixture() { Reset(); }
  ~ShellFixture() override {
    engine::Time::SetTimeScale(1);
    Reset();
  }
  static void Reset() {
    ZelkADManager::_ADList = ADList();
    Zelk_PausePanelManager::pendingObject = nullptr;
    Zelk_PausePanelManager::pendingName.clear();
    Zelk_PausePanelManager::MethodName.clear();
    Zelk_PausePanelManager::CallBackValue.clear();
    ADTools::_isInited = false;
    ADTools::pressedBtnName.clear();
  }

  // Loads a scene made by the builder, as the engine loads a game scene, and runs the frame in
  // which its objects start.
  void Open(const std::string& name, std::function<void()> builder, int buildIndex = -1) {
    engine::SceneManager::Register(name, buildIndex, std::move(builder));
    engine::SceneManager::LoadScene(name);
    engine.Step();
    engine.Step();
  }
  // A tap on the object, through the pointer handlers a person's tap reaches; fails the test
  // when a person could not tap it.
  void Tap(const std::string& name) { Tap(engine::GameObject::Find(name)); }
  void Tap(engine::GameObject* go) {
    std::string refused = engine::ui::Click(go);
    ASSERT_EQ(refused, "");
    engine.Step();
  }
  void Key(engine::KeyCode key, bool down) {
    engine.input().Queue(
        {down ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp, {}, 0, key});
    engine.Step();
  }
  // Runs frames for that many seconds of real (unscaled) time.
  void RealSeconds(double seconds) {
    double end = engine::Time::realtimeSinceStartup() + seconds;
    while (engine::Time::realtimeSinceStartup() < end - 1e-9) engine.Step();
  }
  // The host's calls since the last look, by method name only.
  std::vector<std::string> Methods() {
    std::vector<std::string> out;
    for (auto& c : host->TakeCalls()) out.push_back(c.method);
    return out;
  }
};
