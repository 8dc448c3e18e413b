#pragma once
// The more-games button "Zelk_MoreGameManager": hidden when the host does not offer more games;
// a press asks the host to show them.
#include <string>

#include "host/services/ServiceButton.h"

class MoreGameManager : public ServiceButton {
 public:
  MoreGameManager() = default;
  MoreGameManager(const MoreGameManager&) = default;

  void setMoreGame(const std::string& value) { Answer(value); }
  void SetMoreGame(const std::string& MoreGameManagerName, const std::string& SetMethod,
                   const std::string& testValue) {
    Query(MoreGameManagerName, SetMethod, testValue);
  }
  void MoreGame() { Open(); }
  LANERUNNER_OPERATIONS(MoreGameManager, setMoreGame, MoreGame)

 protected:
  const Texts& texts() const override {
    static const Texts t{"更多精彩检测器已就绪",
                         "Zelk_MoreGameManager",
                         "更多精彩管理器名字已重置",
                         "更多精彩按钮文案已重置为“更多精彩”",
                         "更多精彩",
                         "SetMoreGame",
                         "setMoreGame",
                         "MoreGame"};
    return t;
  }
};
