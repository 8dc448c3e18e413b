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

namespace {
// What the game does without the method, where several share it.
constexpr std::string_view kNoAd =
    "no ad; play goes on (through ZelkADManager the log says 接口：…()没有实现)";
constexpr std::string_view kNothing = "nothing happens; play goes on";
constexpr std::string_view kNotGranted = "no answer: the item is not granted";
}  // namespace

const std::vector<HostMethods::Method>& HostMethods::All() {
  static const std::vector<Method> table = {
      {"ShowADOnPlay", "", "", kNoAd},
      {"ShowADOnAnyWhere", "", "", kNoAd},
      {"ShowADOnStart", "", "", kNoAd},
      {"ShowADOnSetting", "", "", kNoAd},
      {"ShowADOnFinish", "", "", kNoAd},
      {"ShowADOnPause", "", "", kNoAd},
      {"ShowADOnBack", "", "", kNoAd},
      {"ShowOPPO", "", "", kNoAd},
      {"ShowVIVO", "", "", kNoAd},
      {"ShowOV", "", "", kNoAd},
      {"Show233", "", "", kNoAd},
      {"ShowSanXing", "", "", kNoAd},
      {"ShowTestNative", "", "", kNoAd},
      {"ShowTestChaPing", "", "", kNoAd},
      {"ShowTestTable", "", "", kNoAd},
      {"MoreGame", "", "", "nothing opens; the log says 接口：MoreGame()没有实现"},
      {"Policy", "", "", "nothing opens; the log says 接口：Policy()没有实现"},
      {"adPause", "", "", kNothing},
      {"adQuit", "", "", kNothing},
      {"BagGift", "", "", kNothing},
      {"VespExit", "", "",
       "the game does not end; a blocking panel of the play-time guard stays up"},
      {"CleanPackageData", "", "optional: CleanPackageCallBack(\"\") to \"Zelk_LogOutButton\"",
       "nothing is cleaned; the log names the answer to send when game data must go"},
      {"RealName", "", "notRealName or notAdult to the play-time guard's object",
       "no answer comes: the play-time guard restricts nothing"},
      {"ShowVideo", "object [, method [, value]]",
       "method(value) to object once the reward is earned",
       "no reward; the request stays pending until the next one replaces it; the log says "
       "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"},
      {"SetEmail", "object [, method, test value]",
       "SetEmail or method with the mailbox, or \"-1\"",
       "no answer: the mailbox controls stay as they are; the log says 接口：SetEmail…没有实现"},
      {"SetMoreGame", "object, method, test value", "method with the configured value, or \"-1\"",
       "no answer: the control stays shown; the log says 接口：SetMoreGame…没有实现"},
      {"SetPolicy", "object, method, test value", "method with the configured value, or \"-1\"",
       "no answer: the control stays shown; the log says 接口：SetPolicy…没有实现"},
      {"SetMorGame", "object", "SetMorGame with the value, \"-1\" to hide",
       "no answer: the control stays shown"},
      {"charSelect", "item id", "charSelectCallBack(id) to the shop's object", kNotGranted},
      {"capSelect", "item id", "capSelectCallBack(id) to the shop's object", kNotGranted},
      {"knifSelect", "item id", "knifSelectCallBaxk(id) to the shop's object", kNotGranted},
      {"otherSelect", "item id", "otherSelectCallBack(id) to the shop's object", kNotGranted},
      {"GetServiceEmail", "object",
       "EmailWork1, EmailWork2, EmailWork3, AppNameWork, AppChannelWork (last)",
       "the feedback form shows its stand-in texts (测试客服：, 测试邮箱, @尾巴测试 …)"},
      {"GetPlayerID", "object, \"SendEmailWork\"", "SendEmailWork with the player id",
       "the mail goes out with the stand-in id 测试用户ID"},
      {"getEmailCode", "object, \"getEmailCodeCallBack\"", "getEmailCodeCallBack with the code",
       "no code: nothing is mailed; the next send asks again"},
  };
  return table;
}
