/*
 * Declares stateless static calls that need no scene object; host answers, where there are any, go
 * to a named object and not to the caller.
 */
#pragma once
// Fire-and-forget host ad calls: a failing call is swallowed without a trace.
#include <string>

class ADManager {
 public:
  static void ShowTestNative();
  static void ShowTestChaPing();
  static void ShowADOnPlay();
  static void ShowADOnAnyWhere();
  static void ShowADOnStart();
  static void ShowADOnPause();
  static void ShowADOnBack();
  static void ShowADOnFinish();
  static void ShowOPPO();
  static void ShowVIVO();
  static void Show233();
  static void ShowSanXing();
  static void MoreGame();
  static void VespExit();
  // objectName must name the object that receives the reward message; with that text alone, the
  // table gives RewardCallBack as the method called on it.
  static void ShowVideo(const std::string& objectName);
  static void ShowVideo(const std::string& objectName, const std::string& method);
  static void ShowVideo(const std::string& objectName, const std::string& method,
                        const std::string& value);
  static void SetEmail(const std::string& objectName);
  static void SetMorGame(const std::string& objectName);
  // The method name is resolved by the host at run time, and the remaining parameters are its
  // texts in order.
  static void ShowAD(const std::string& method);
  static void ShowAD(const std::string& method, const std::string& a);
  static void ShowAD(const std::string& method, const std::string& a, const std::string& b);
  static void ShowAD(const std::string& method, const std::string& a, const std::string& b,
                     const std::string& c);
};
