#pragma once
// The privacy-policy button "Zelk_PolicyManager": hidden when the host offers no policy page; a
// press asks the host to show it.
#include <string>

#include "host/services/ServiceButton.h"

class PolicyManager : public ServiceButton {
 public:
  PolicyManager() = default;
  PolicyManager(const PolicyManager&) = default;

  void setPolicy(const std::string& value) { Answer(value); }
  void SetPolicy(const std::string& PolicyManagerName, const std::string& SetMethod,
                 const std::string& testValue) {
    Query(PolicyManagerName, SetMethod, testValue);
  }
  void Policy() { Open(); }
  LANERUNNER_OPERATIONS(PolicyManager, setPolicy, Policy)

 protected:
  const Texts& texts() const override {
    static const Texts t{"隐私政策检测器已就绪",
                         "Zelk_PolicyManager",
                         "隐私政策管理器名字已重置",
                         "隐私政策按钮文案已重置为“隐私政策”",
                         "隐私政策",
                         "SetPolicy",
                         "setPolicy",
                         "Policy"};
    return t;
  }
};
