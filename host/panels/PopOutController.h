#pragma once
// A side panel placed in scenes that slides open and shut from a toggle button whose caption
// shows _openStr (">") while open and _closeStr ("<") while shut.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/panels/SlidingPanel.h"

class PopOutController : public SlidingPanel {
 public:
  engine::Ref<engine::Text> Btn_text;
  std::string _openStr = ">";
  std::string _closeStr = "<";
  engine::Ref<engine::Image> _image;  // carried, not used

  PopOutController() = default;
  PopOutController(const PopOutController&) = default;

  void Start() override;
  void OpenPanel() override;
  void OpenPanel(const std::string& info);  // the text is not used
  void ClosePanel() override;
  LANERUNNER_OPERATIONS(PopOutController, OpenPanel, ClosePanel, ChangePanelState)

 protected:
  void Opened() override;
  void Closed() override;

 private:
  void Caption(const std::string& text);
};
