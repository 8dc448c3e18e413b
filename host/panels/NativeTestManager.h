#pragma once
// The test panel: an info panel made once, on first use, from the template "ZelkTestCanvas",
// kept until the game ends, that slides open to show a text (a stand-in for a native ad while
// testing, and the output window of the developer tools). Main thread.
#include <string>

#include "engine/ui/Text.h"
#include "host/panels/SlidingPanel.h"

class NativeTestManager : public SlidingPanel {
 public:
  static inline engine::Ref<NativeTestManager> instance;
  engine::Ref<engine::Text> _infoText;
  std::string _defaultInfo;

  NativeTestManager() = default;
  NativeTestManager(const NativeTestManager&) = default;

  // Makes the panel when there is none, then opens it with the text (the panel's first text
  // when none is given). An open panel only changes its text.
  static void ShowTestNative();
  static void ShowTestNative(const std::string& info);
  static void initNativeTestManager();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OpenPanel() override;
  void OpenPanel(const std::string& info);
  void ClosePanel() override;
  LANERUNNER_OPERATIONS(NativeTestManager, OpenPanel, ClosePanel, ChangePanelState)

 private:
  void Open(const std::string& info);
};
