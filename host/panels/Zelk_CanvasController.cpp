#include "host/panels/Zelk_CanvasController.h"

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "host/calls/ZelkADManager.h"

void Zelk_CanvasController::EditorDefaults() {
  gameObject()->SetName("Zelk_Canvas");
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) canvas = gameObject()->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(32767);
}

void Zelk_CanvasController::Start() {
  closeToken_ = ALL_Zelk_Panel_Close.Add([this] { closeallPanel(); });
  pauseToken_ = ShowPausePanel.Add([this](const std::string& info) { ShowPauseInfo(info); });
  const engine::Scene* own = gameObject()->scene();
  homeScene_ = own ? own->name() : "";
  // A later copy goes with its object and leaves the kept canvas as it is.
  if (!engine::KeepFirstAcrossLoads(instance, this)) return;
  // A session that goes to another scene by another way than the start button (a scenario, a
  // check's --scene) would otherwise play under the start screen and press its lamp.
  sceneLoaded_ = engine::SceneManager::sceneLoaded().Add([this](engine::Scene* scene) {
    if (scene && scene->name() != homeScene_ && HomePanel) HomePanel->SetActive(false);
  });
  if (LoadingSlider) LoadingSlider->SetInteractable(false);
  ALL_Zelk_Panel_Close.Raise();
  if (StartButton) StartButton->onClick.AddListener([this] { StartGame(); });
  if (HomePanel) HomePanel->SetActive(true);
}

void Zelk_CanvasController::OnDestroy() {
  if (sceneLoaded_) engine::SceneManager::sceneLoaded().Remove(sceneLoaded_);
  ALL_Zelk_Panel_Close.Remove(closeToken_);
  ShowPausePanel.Remove(pauseToken_);
  if (instance.get() == this) instance = nullptr;
}

void Zelk_CanvasController::closeallPanel() {
  if (HomePanel) HomePanel->SetActive(false);
  if (LoadingPanel) LoadingPanel->SetActive(false);
  if (PausePanel) PausePanel->SetActive(false);
}

void Zelk_CanvasController::StartGame() {
  ALL_Zelk_Panel_Close.Raise();
  if (LoadingPanel) LoadingPanel->SetActive(true);
  StartRoutine(LoadFirstScene(), "LoadFirstScene");
}

engine::Routine Zelk_CanvasController::LoadFirstScene() {
  float t = 0;
  loading = engine::SceneManager::LoadSceneAsync(1);
  if (!loading) co_return;
  while (!loading->isDone()) {
    progressValue = loading->progress() < 0.9f ? loading->progress() : 1.f;
    if (LoadingSlider) LoadingSlider->SetValue(progressValue);
    t += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // The load's progress reaches its last step in the frame the scene comes in: the bar shows
  // it full for the rest of the wait.
  progressValue = 1;
  if (LoadingSlider) LoadingSlider->SetValue(progressValue);
  if (t < MINI_LOADING_TIME) {
    engine::Time::SetTimeScale(0);
    co_await engine::WaitForSecondsRealtime(MINI_LOADING_TIME - t);
  }
  engine::Time::SetTimeScale(1);
  ALL_Zelk_Panel_Close.Raise();
  ShowPausePanel.Raise("进入游戏");
}

void Zelk_CanvasController::ShowPauseInfo(const std::string& str) {
  ZelkADManager::ShowOPPO();
  ZelkADManager::ShowVIVO();
  if (PausePanel) PausePanel->SetActive(true);
  if (_infoText) _infoText->SetText(str);
}
