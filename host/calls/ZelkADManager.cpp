/*
 * Makes host calls and logs those that fail, and starts the rewarded-video flow. Fixed-name
 * methods pass through Logged and run-time names go straight to LoggedNamed, where the failure is
 * detected and its line written. ShowVideo works with ZelkRewardManager: it stores the action
 * there and gives the host that object's name to answer to.
 */
#include "host/calls/ZelkADManager.h"

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "host/binding/ShowADManager.h"
#include "host/calls/HostMethods.h"
#include "host/calls/ZelkRewardManager.h"

std::string ZelkADManager::NotImplementedLine(const std::string& method, size_t texts) {
  static const char* kSuffix[] = {
      "()没有实现",
      "(String GameObjectName)没有实现",
      "(String GameObjectName,String Method)没有实现",
      "(String GameObjectName,String Method,String CallbackValue)没有实现",
  };
  // The text count picks the suffix, so two texts give the one with GameObjectName and Method;
  // counts above three share the last.
  return "接口：" + method + kSuffix[texts < 4 ? texts : 3];
}

void ZelkADManager::Logged(HostMethods::Name method, const std::vector<std::string>& args) {
  LoggedNamed(method.text(), args);
}

void ZelkADManager::LoggedNamed(std::string_view method, const std::vector<std::string>& args) {
  // The same line is written for every caught failure, including a host method that exists but
  // failed.
  if (!HostMethods::TryCallNamed(method, args))
    engine::Log::Info(NotImplementedLine(std::string(method), args.size()));
}

void ZelkADManager::Awake() {
  // ShowADManager::Awake fills the same shared list, so the registry is loaded when either
  // component wakes.
  if (!engine::KeepFirst(_instance, this)) return;
  _ADList = ADList::Load("btnManager");
}

void ZelkADManager::EditorDefaults() {
  engine::Log::Info("广告管理器已就绪");
  // Set up as it would be when added by hand: the binder beside it keeps the object.
  if (!GetComponent<ShowADManager>()) gameObject()->AddComponent<ShowADManager>()->EditorDefaults();
}

void ZelkADManager::ShowTestNative() { Logged("ShowTestNative"); }
void ZelkADManager::ShowTestTable() { Logged("ShowTestChaPing"); }
void ZelkADManager::ShowADOnPlay() { Logged("ShowADOnPlay"); }
void ZelkADManager::ShowADOnAnyWhere() { Logged("ShowADOnAnyWhere"); }
void ZelkADManager::ShowADOnStart() { Logged("ShowADOnStart"); }
void ZelkADManager::ShowADOnSetting() { Logged("ShowADOnSetting"); }
void ZelkADManager::ShowADOnFinish() { Logged("ShowADOnFinish"); }
void ZelkADManager::ShowADOnPause() { Logged("ShowADOnPause"); }
void ZelkADManager::ShowADOnBack() { Logged("ShowADOnBack"); }
void ZelkADManager::ShowOPPO() { Logged("ShowOPPO"); }
void ZelkADManager::ShowVIVO() { Logged("ShowVIVO"); }
void ZelkADManager::Show233() { Logged("Show233"); }
void ZelkADManager::ShowSanXing() { Logged("ShowSanXing"); }
void ZelkADManager::VespExit() { Logged("VespExit"); }

void ZelkADManager::ShowOV() {
  ShowOPPO();
  ShowVIVO();
}

void ZelkADManager::ShowOV(const std::string& Key, int clickNum) {
  // With clickNum 2 the stored count goes 1, 2, then 3, which exceeds 2: both ads are called and
  // the count returns to 0. A clickNum of 0 calls them every time.
  int n = engine::PlayerPrefs::GetInt(Key, 0) + 1;
  engine::PlayerPrefs::SetInt(Key, n);
  if (n > clickNum) {
    engine::PlayerPrefs::SetInt(Key, 0);
    ShowOPPO();
    ShowVIVO();
  }
}

void ZelkADManager::ShowVideo(std::function<void()> action) {
  // Stored before the host is called, so the action is already in place when the answer comes.
  ZelkRewardManager::rewardAction = std::move(action);
  // The receiver is created on first need and reused while it exists; the host can only answer to
  // an object in the scene.
  if (!ZelkRewardManager::instance) {
    auto* go = engine::GameObject::Create();
    go->AddComponent<ZelkRewardManager>()->DefaultSetup();
  }
  // The receiver's actual name is read here, so the answer finds it whatever it is called.
  ShowVideoAD(ZelkRewardManager::instance->gameObject()->name(), "RewardCallBack", "");
}

void ZelkADManager::ShowVideoAD(const std::string& objectName, const std::string& method,
                                const std::string& value) {
  Logged("ShowVideo", {objectName, method, value});
}

// These overloads take names the compiler does not check, so a wrong one appears only as a log
// line.
void ZelkADManager::ShowAD(const std::string& m) { LoggedNamed(m); }
void ZelkADManager::ShowAD(const std::string& m, const std::string& a) { LoggedNamed(m, {a}); }
void ZelkADManager::ShowAD(const std::string& m, const std::string& a, const std::string& b) {
  LoggedNamed(m, {a, b});
}
void ZelkADManager::ShowAD(const std::string& m, const std::string& a, const std::string& b,
                           const std::string& c) {
  LoggedNamed(m, {a, b, c});
}
