#pragma once
// The start canvas "Zelk_Canvas", kept across scene loads: a home panel with a start button that
// loads scene number 1 of the build in the background, a loading panel whose bar follows the
// load and stays up for at least MINI_LOADING_TIME seconds, and an info panel any component can
// open through ShowPausePanel (it calls the two store ads). The home panel belongs to the scene
// the canvas came with: any other scene that loads closes it. Main thread; the store-ad failures
// are logged by ZelkADManager.
#include <memory>
#include <string>

#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using Zelk_Event = engine::Event<>;
using PauseEvent = engine::Event<const std::string&>;

class Zelk_CanvasController : public engine::Behaviour {
 public:
  static inline engine::Ref<Zelk_CanvasController> instance;
  // Reach every live start canvas.
  static inline Zelk_Event ALL_Zelk_Panel_Close;
  static inline PauseEvent ShowPausePanel;

  float MINI_LOADING_TIME = 2;
  std::shared_ptr<engine::AsyncOperation> loading;  // the running scene load
  engine::Ref<engine::GameObject> HomePanel, LoadingPanel, PausePanel;
  engine::Ref<engine::Button> StartButton;
  engine::Ref<engine::Slider> LoadingSlider;
  engine::Ref<engine::Text> _infoText;
  float progressValue = 0;

  Zelk_CanvasController() = default;
  // A copy subscribes on its own when it starts.
  Zelk_CanvasController(const Zelk_CanvasController& o)
      : Behaviour(o),
        MINI_LOADING_TIME(o.MINI_LOADING_TIME),
        HomePanel(o.HomePanel),
        LoadingPanel(o.LoadingPanel),
        PausePanel(o.PausePanel),
        StartButton(o.StartButton),
        LoadingSlider(o.LoadingSlider),
        _infoText(o._infoText) {}

  // Editor-time defaults: the name "Zelk_Canvas" and a canvas on top of all.
  void EditorDefaults();
  void Start() override;
  void OnDestroy() override;
  void ShowPauseInfo(const std::string& str);
  void StartGame();
  void closeallPanel();
  LANERUNNER_OPERATIONS(Zelk_CanvasController, ShowPauseInfo, StartGame, closeallPanel)

 private:
  engine::Routine LoadFirstScene();
  engine::EventToken closeToken_, pauseToken_, sceneLoaded_;
  std::string homeScene_;
};
