#pragma once
// The button binder: kept across scene loads, it gives every button and toggle of the loaded
// scenes (active or not) a listener once the active scene has finished loading, and turns each
// click into the host ad calls of the control's roles in the registry "btnManager". Holding a
// developer key pair during a click re-classifies the control first (in memory only).
// Main thread. A control in no list calls the anywhere-ad; host failures are logged by
// ZelkADManager.
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "host/calls/ZelkADManager.h"
#include "host/registry/ADList.h"

// What a classification step tells the click-tip hook: the control and its role's name (or
// what the control is taken for). The text is made only when someone wants to read it.
struct ClickTip {
  std::string_view control;
  std::string_view role;
  std::string text() const;  // 按钮"<control>"<role>
};

class ShowADManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ShowADManager> _instance;
  // The registry, shared with ZelkADManager.
  static inline ADList& _ADList = ZelkADManager::_ADList;
  static ShowADManager* ShowADOnAnyWhereInstance() { return _instance.get(); }

  int _thisScene = 0;  // handle of the scene the last listener pass ran for; 0: none yet
  std::vector<engine::Ref<engine::Button>> _allButton;
  std::vector<engine::Ref<engine::Toggle>> _allToggle;

  ShowADManager() = default;
  // A copy binds nothing until it wakes.
  ShowADManager(const ShowADManager& o) : Behaviour(o) {}

  // Editor-time defaults: zeroed transform, the log line, a ZelkADManager beside it (set up
  // as well) and the object name "Zelk_ADManager" the host relies on.
  void EditorDefaults();
  void Awake() override;
  void OnDestroy() override;

  // Runs the listener pass once the active scene (when it is new) has finished loading;
  // checks again every 0.5 s of game time until then.
  void isNewScene();
  void CreateListener();
  void RefreshBtnList_Con();

  static void ClickEvent(std::string_view btn_name);
  static bool checkButton(ADType ad_type, std::string_view btn_name);
  static bool checkButton(ADType ad_type, std::string_view btn_name, void (*ADMethpd)());
  // Binds the controls added since the scene's pass, one second of game time from now.
  static void RefreshBtnList();
  // The click-tip hook: it is told every classification step and shows nothing.
  static void ShowClickTipe(const ClickTip& info);
  static void doNothing() {}

  LANERUNNER_OPERATIONS(ShowADManager, isNewScene, RefreshBtnList_Con)

 private:
  // Gives the control the click listener unless it has it already: kept objects are seen again
  // by every later pass. True when it was given now.
  bool Bind(engine::Button* button);
  bool Bind(engine::Toggle* toggle);
  std::unordered_set<engine::ObjectId, engine::ObjectIdHash> bound_;
  engine::EventToken sceneLoaded_;
};
