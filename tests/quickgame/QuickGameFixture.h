#pragma once
// An engine with the desktop quick-game runtime installed (answering in the next frame unless a
// test's profile says otherwise), an in-memory settings store, and a scene "qg" holding a
// manager with every scene reference of a shipped one: splash, privacy panel with its check
// box and buttons, tip panel, native-ad panel, and a captioned text with an outline.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/host/QuickGame.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "quickgame/Zelk_RPK_ADManager.h"
#include "sim/DesktopQuickGame.h"

namespace qgtest {

inline void ResetManagerState() {
  using M = Zelk_RPK_ADManager;
  M::instance = nullptr;
  M::IsLogined = false;
  M::NativeAD = nullptr;
  M::NativeADResult.reset();
  M::NeedDisPlayNativeAD = false;
  M::NativeImageWorkeIsPrepared = false;
  M::RewardADIsInited = false;
  M::RewardADIsLoaded = false;
  M::RewardADNeedDisPlay = false;
  M::_rewardCallback = nullptr;
}

// The manager's scene objects, as a test reaches them.
struct Shell {
  Zelk_RPK_ADManager* manager = nullptr;
  engine::Ref<engine::GameObject> root;
  engine::Image* wel = nullptr;
  engine::Image* privacyBox = nullptr;
  engine::Text* caption = nullptr;  // a text with an outline, somewhere in the hierarchy
  engine::Outline* outline = nullptr;
};

class QuickGameTest : public ::testing::Test {
 protected:
  QuickGameTest() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    ResetManagerState();
    sim::QuickGameProfile p = sim::QuickGameProfile::Default();
    p.answerSeconds = 0;
    p.videoSeconds = 0.5;
    runtime = std::make_shared<sim::DesktopQuickGame>(p);
    engine::QuickGame::SetRuntime(runtime);
    engine.module<sim::DesktopQuickGameClock>().SetRuntime(runtime);
  }
  ~QuickGameTest() override {
    ResetManagerState();
    engine::QuickGame::SetRuntime(nullptr);
  }

  // The runtime's profile as the fixture set it, changed by the test.
  void Profile(const std::function<void(sim::QuickGameProfile&)>& change) {
    sim::QuickGameProfile p = runtime->profile();
    change(p);
    runtime->SetProfile(p);
  }

  // Registers a scene holding a manager; `configure` sets its scene values before it wakes.
  void RegisterScene(const std::string& name, int buildIndex,
                     std::function<void(Zelk_RPK_ADManager&, Shell&)> configure = {}) {
    engine::SceneManager::Register(name, buildIndex, [this, configure] {
      shell = Build();
      if (configure) configure(*shell.manager, shell);
    });
  }
  // Loads "qg" (registered with `configure`) and runs the frame in which it starts.
  void Start(std::function<void(Zelk_RPK_ADManager&, Shell&)> configure = {}) {
    RegisterScene("qg", 0, std::move(configure));
    engine::SceneManager::LoadScene("qg");
    engine.Step();  // the load happens at the end of this frame
    engine.Step();  // the scene starts
  }
  // For a table of cases in one engine: the manager of the case before goes, with the process
  // state and the runtime's initialisation, and "qg" starts again.
  void Restart(std::function<void(Zelk_RPK_ADManager&, Shell&)> configure = {}) {
    if (shell.root) engine::Destroy(shell.root.get());
    engine.Step();
    ResetManagerState();
    engine::QuickGame::SetRuntime(runtime);
    Calls();
    log.sink().Clear();
    Start(std::move(configure));
  }
  Zelk_RPK_ADManager& Mgr() { return *shell.manager; }

  void Frames(int n) { engine.RunFrames(n); }
  // Steps frames, letting real time pass for the picture server, until the condition holds.
  bool Until(const std::function<bool()>& done, double seconds = 20) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      engine.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool Logged(const std::string& text) const { return log.Contains(text); }
  // The entry of the diagnostic log for this text: its header and the text.
  static std::string Entry(const std::string& info) { return " \nvesp_rpk : 游戏脚本 : " + info; }
  bool LoggedEntry(const std::string& info) const {
    for (const std::string& line : log.Lines())
      if (line == Entry(info)) return true;
    return false;
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (auto& c : runtime->TakeCalls()) out.push_back(sim::DesktopQuickGame::Describe(c));
    return out;
  }

  engine::Engine engine;
  engine::ScopedLogCapture log;
  std::shared_ptr<sim::DesktopQuickGame> runtime;
  Shell shell;

 private:
  static engine::GameObject* UI(const char* name, engine::GameObject* parent) {
    return engine::GameObject::CreateUI(name, parent->transform());
  }
  static Shell Build() {
    Shell s;
    engine::GameObject* root = engine::GameObject::CreateUI("Zelk_RPK_ADManager");
    s.root = root;
    root->AddComponent<engine::Canvas>();
    Zelk_RPK_ADManager& m = *root->AddComponent<Zelk_RPK_ADManager>();
    s.manager = &m;
    engine::GameObject* wel = UI("Wel", root);
    s.wel = wel->AddComponent<engine::Image>();
    s.wel->SetColor({0.2f, 0.3f, 0.4f, 1});
    wel->SetActive(false);
    m.Wel = wel;

    engine::GameObject* panel = UI("PrivacyPanel", root);
    s.privacyBox = panel->AddComponent<engine::Image>();
    m.PrivacyText = UI("PrivacyText", panel)->AddComponent<engine::Text>();
    m.PrivacyTextAsset = "本游戏由公司名称运营。公司名称承诺保护您的隐私，联系：公司邮箱。";
    engine::GameObject* toggle = UI("ReadingFinishToggle", panel);
    m.ReadingFinishToggle = toggle->AddComponent<engine::Toggle>();
    UI("Background", toggle)->AddComponent<engine::Image>();
    engine::GameObject* pair = UI("ConfirmAndRejectButton", panel);
    UI("AgreeButton", pair)->AddComponent<engine::Image>();
    UI("RejectButton", pair)->AddComponent<engine::Image>();
    m.ConfirmAndRejectButton = pair;
    engine::GameObject* confirm = UI("ConfirmButton", panel);
    confirm->AddComponent<engine::Image>();
    s.caption = UI("Caption", confirm)->AddComponent<engine::Text>();
    s.outline = s.caption->gameObject()->AddComponent<engine::Outline>();
    m.ConfirmButton = confirm;
    panel->SetActive(false);
    m.PrivacyPanel = panel;

    engine::GameObject* tip = UI("TipPanel", root);
    tip->AddComponent<engine::Image>();
    m.TipText = UI("TipText", tip)->AddComponent<engine::Text>();
    m.TipPanel = tip;

    engine::GameObject* native = UI("NativeADPanel", root);
    native->AddComponent<engine::Image>();
    m.NativeADTitle = UI("NativeADTitle", native)->AddComponent<engine::Text>();
    m.NativeButtonText = UI("NativeButtonText", native)->AddComponent<engine::Text>();
    m.NativeADIcon = UI("NativeADIcon", native)->AddComponent<engine::Image>();
    m.NativeADImage = UI("NativeADImage", native)->AddComponent<engine::Image>();
    m.NativeADImage->SetEnabled(false);
    m.NativeADPanel = native;
    return s;
  }
};

}  // namespace qgtest
