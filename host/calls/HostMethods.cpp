#include "host/calls/HostMethods.h"

void HostMethods::Call(std::string_view method, const std::vector<std::string>& args) {
  engine::HostBridge::Call(method, args);
}

bool HostMethods::TryCall(std::string_view method, const std::vector<std::string>& args) {
  try {
    Call(method, args);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

const std::vector<HostMethods::Method>& HostMethods::All() {
  static const std::vector<Method> table = {
      {"ShowADOnPlay", "", ""},
      {"ShowADOnAnyWhere", "", ""},
      {"ShowADOnStart", "", ""},
      {"ShowADOnSetting", "", ""},
      {"ShowADOnFinish", "", ""},
      {"ShowADOnPause", "", ""},
      {"ShowADOnBack", "", ""},
      {"ShowOPPO", "", ""},
      {"ShowVIVO", "", ""},
      {"ShowOV", "", ""},
      {"Show233", "", ""},
      {"ShowSanXing", "", ""},
      {"ShowTestNative", "", ""},
      {"ShowTestChaPing", "", ""},
      {"ShowTestTable", "", ""},
      {"MoreGame", "", ""},
      {"Policy", "", ""},
      {"adPause", "", ""},
      {"adQuit", "", ""},
      {"BagGift", "", ""},
      {"VespExit", "", ""},
      {"CleanPackageData", "", "optional: CleanPackageCallBack(\"\") to \"Zelk_LogOutButton\""},
      {"RealName", "", "notRealName or notAdult to the play-time guard's object"},
      {"ShowVideo", "object [, method [, value]]",
       "method(value) to object once the reward is earned"},
      {"SetEmail", "object [, method, test value]",
       "SetEmail or method with the mailbox, or \"-1\""},
      {"SetMoreGame", "object, method, test value", "method with the configured value, or \"-1\""},
      {"SetPolicy", "object, method, test value", "method with the configured value, or \"-1\""},
      {"SetMorGame", "object", "SetMorGame with the value, \"-1\" to hide"},
      {"charSelect", "item id", "charSelectCallBack(id) to the shop's object"},
      {"capSelect", "item id", "capSelectCallBack(id) to the shop's object"},
      {"knifSelect", "item id", "knifSelectCallBaxk(id) to the shop's object"},
      {"otherSelect", "item id", "otherSelectCallBack(id) to the shop's object"},
      {"GetServiceEmail", "object",
       "EmailWork1, EmailWork2, EmailWork3, AppNameWork, AppChannelWork (last)"},
      {"GetPlayerID", "object, \"SendEmailWork\"", "SendEmailWork with the player id"},
      {"getEmailCode", "object, \"getEmailCodeCallBack\"", "getEmailCodeCallBack with the code"},
  };
  return table;
}
