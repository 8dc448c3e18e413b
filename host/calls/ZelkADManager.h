#pragma once
// The scene manager of host ad calls: the same calls as ADManager, but a failing call writes
// one "not implemented" line naming the host method and its argument shape. It also holds the
// button registry and starts the rewarded-video flow.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "host/calls/HostMethods.h"
#include "host/registry/ADList.h"

class ZelkADManager : public engine::Behaviour {
 public:
  static inline engine::Ref<ZelkADManager> _instance;
  static inline ADList _ADList;

  void Awake() override;
  // Editor-time defaults of a manager placed by hand: the log line and a button binder
  // (ShowADManager) beside it, which keeps the object across scene loads.
  void EditorDefaults();

  static void ShowTestNative();
  static void ShowTestTable();  // reaches the host's ShowTestChaPing
  static void ShowADOnPlay();
  static void ShowADOnAnyWhere();
  static void ShowADOnStart();
  static void ShowADOnSetting();
  static void ShowADOnFinish();
  static void ShowADOnPause();
  static void ShowADOnBack();
  static void ShowOPPO();
  static void ShowVIVO();
  static void Show233();
  static void ShowSanXing();
  static void VespExit();
  // Both store ads.
  static void ShowOV();
  // Counts calls under Key in the plain settings store; fires both store ads on every
  // (clickNum + 1)-th call. The count survives restarts.
  static void ShowOV(const std::string& Key, int clickNum);
  // The rewarded-video flow: the action runs once when the host reports the reward earned.
  // A pending earlier action is replaced and never runs.
  static void ShowVideo(std::function<void()> action);
  static void ShowAD(const std::string& method);
  static void ShowAD(const std::string& method, const std::string& a);
  static void ShowAD(const std::string& method, const std::string& a, const std::string& b);
  static void ShowAD(const std::string& method, const std::string& a, const std::string& b,
                     const std::string& c);

  // The failure line for a host method called with that many texts.
  static std::string NotImplementedLine(const std::string& method, size_t texts);

 private:
  static void ShowVideoAD(const std::string& objectName, const std::string& method,
                          const std::string& value);
  // The method's name is a view: an ordinary click's ad call makes no copy of it.
  static void Logged(HostMethods::Name method, const std::vector<std::string>& args = {});
  static void LoggedNamed(std::string_view method, const std::vector<std::string>& args = {});
};
