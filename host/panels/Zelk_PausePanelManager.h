#pragma once
// The shell's overlay canvas "Zelk_PausePanelManager", kept across scene loads: a tip panel
// ("好的") that shows timed health reminders and tips on request, and a pause panel ("继续游戏")
// that freezes game time, shows a promotional picture and calls the two store ads. A tip may park
// a callback for a scene object; continuing delivers it. Main thread; the store-ad calls fail
// silently.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class Zelk_PausePanelManager : public engine::Behaviour {
 public:
  static inline engine::Ref<Zelk_PausePanelManager> instance;
  std::string 健康提示 = "健康游戏提醒：请合理安排游戏时间。";
  std::vector<std::shared_ptr<engine::Sprite>> 宣传图;  // promotional pictures
  bool 定时提示 = false;                                // timed reminders on
  int TipDelay = 30;                                    // seconds between reminders
  bool 跨场景展示 = true;                               // kept across scene loads
  engine::Ref<engine::GameObject> TipPanel;
  engine::Ref<engine::Text> TipPanelText;
  engine::Ref<engine::GameObject> PausePanel;
  float m_TimeScale = 1;

  // The parked callback; pendingName is non-empty while one is parked.
  static inline engine::Ref<engine::GameObject> pendingObject;
  static inline std::string pendingName;
  static inline std::string MethodName;
  static inline std::string CallBackValue;
  static inline const std::string Zelk_TYPE = "_Dravo";

  Zelk_PausePanelManager() = default;
  Zelk_PausePanelManager(const Zelk_PausePanelManager&) = default;

  // Editor-time defaults: the object's name, its canvas (on top of all, scaled from 1280 x 720)
  // and the two panels when they are missing. The object must be a UI object.
  void EditorDefaults();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The timed reminder: shown unless a callback is parked; it comes again after TipDelay.
  void ShowTip();
  void ShowTip(const std::string& info);
  // The same with the tip's button locked for Delay seconds of real time, counted down on it.
  void ShowTip(const std::string& info, int Delay);
  // Parks a callback: the object is renamed with Zelk_TYPE until the player continues, and
  // then receives method(value).
  void ShowTip(engine::GameObject* object, const std::string& method, const std::string& value,
               const std::string& info);
  void CallBack();
  std::shared_ptr<engine::Sprite> RandomImage() const;
  LANERUNNER_OPERATIONS(Zelk_PausePanelManager, ShowTip, CallBack)

 private:
  void TipConfirmed();
  void Continue();
  engine::Routine TipBtnDelay(int DelayTime, engine::Ref<engine::Button> btn);
  engine::Button* TipButton() const;
  void SaveTimeScale();
};
