#pragma once
// The methods of the phone's host activity that the game calls by name, and the one way the
// game calls them. The activity itself is the engine's (engine::HostActivity, reached through
// engine::HostBridge); this is the game's side: the one table of the names it uses, the texts
// each takes, the host messages it expects back and what the host puts over the game. Callers
// name a method by its text, which the compiler looks up in the table: a name the table lacks
// does not compile. Main thread only.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostBridge.h"

// What a host shows over the game for a call: nothing (the game goes on), a full-screen ad, a
// native ad, or a rewarded video.
enum class HostCover { None, Interstitial, Native, Video };

struct HostMethod {
  std::string_view name;
  std::array<std::string_view, 3> texts;  // what the texts it takes are, in order
  uint8_t textCounts;                     // bit n: a call may pass n texts, the first n of texts
  std::string_view answer;                // the host message the caller relies on; empty: none
  HostCover cover;
  std::string_view whenMissing;  // what the game does on a host without the method

  constexpr bool Takes(size_t n) const { return n < 8 && (textCounts >> n & 1) != 0; }
  // "no texts", "1 text", "1 or 3 texts", "1, 2 or 3 texts".
  std::string TextCountsText() const;
};

namespace hostmethods_detail {
constexpr uint8_t Texts(std::initializer_list<int> counts) {
  uint8_t bits = 0;
  for (int n : counts) bits = static_cast<uint8_t>(bits | 1 << n);
  return bits;
}
constexpr auto kNone = HostCover::None;
constexpr auto kFull = HostCover::Interstitial;
constexpr auto kNative = HostCover::Native;
constexpr auto kVideo = HostCover::Video;
constexpr uint8_t kNoTexts = Texts({0});
// What the game does without a method, where several share it (the integrators' page,
// docs/host-integration.md, shows the column).
constexpr std::string_view kNoAd =
    "no ad; play goes on (through ZelkADManager the log says 接口：…()没有实现)";
constexpr std::string_view kNothing = "nothing happens; play goes on";
constexpr std::string_view kNotGranted = "no answer: the item is not granted";

// clang-format off
inline constexpr HostMethod kHostMethods[] = {
    {"ShowADOnPlay",     {}, kNoTexts, "", kNone, kNoAd},  // on every lane change, jump and roll
    {"ShowADOnAnyWhere", {}, kNoTexts, "", kFull, kNoAd},
    {"ShowADOnStart",    {}, kNoTexts, "", kFull, kNoAd},
    {"ShowADOnSetting",  {}, kNoTexts, "", kFull, kNoAd},
    {"ShowADOnFinish",   {}, kNoTexts, "", kFull, kNoAd},
    {"ShowADOnPause",    {}, kNoTexts, "", kFull, kNoAd},
    {"ShowADOnBack",     {}, kNoTexts, "", kFull, kNoAd},
    {"ShowOPPO",         {}, kNoTexts, "", kNative, kNoAd},
    {"ShowVIVO",         {}, kNoTexts, "", kNative, kNoAd},
    {"ShowOV",           {}, kNoTexts, "", kNative, kNoAd},
    {"Show233",          {}, kNoTexts, "", kNative, kNoAd},
    {"ShowSanXing",      {}, kNoTexts, "", kNative, kNoAd},
    {"ShowTestNative",   {}, kNoTexts, "", kNative, kNoAd},
    {"ShowTestChaPing",  {}, kNoTexts, "", kFull, kNoAd},
    {"ShowTestTable",    {}, kNoTexts, "", kFull, kNoAd},
    {"MoreGame",         {}, kNoTexts, "", kNone,
     "nothing opens; the log says 接口：MoreGame()没有实现"},
    {"Policy",           {}, kNoTexts, "", kNone,
     "nothing opens; the log says 接口：Policy()没有实现"},
    {"adPause",          {}, kNoTexts, "", kNone, kNothing},
    {"adQuit",           {}, kNoTexts, "", kNone, kNothing},
    {"BagGift",          {}, kNoTexts, "", kNone, kNothing},
    {"VespExit",         {}, kNoTexts, "", kNone,
     "the game does not end; a blocking panel of the play-time guard stays up"},
    {"CleanPackageData", {}, kNoTexts,
     "optional: CleanPackageCallBack(\"\") to \"Zelk_LogOutButton\"", kNone,
     "nothing is cleaned; the log names the answer to send when game data must go"},
    {"RealName",         {}, kNoTexts,
     "notRealName or notAdult to the play-time guard's object", kNone,
     "no answer comes: the play-time guard restricts nothing"},
    {"ShowVideo",        {"object name", "method", "value"}, Texts({1, 2, 3}),
     "method(value) to the object once the reward is earned (method: RewardCallBack when only "
     "the object is named)", kVideo,
     "no reward; the request stays pending until the next one replaces it; the log says "
     "接口：ShowVideo(String GameObjectName,String Method,String CallbackValue)没有实现"},
    {"SetEmail",         {"object name", "method", "test value"}, Texts({1, 3}),
     "SetEmail, or the method, with the mailbox number or \"-1\"", kNone,
     "no answer: the mailbox controls stay as they are; the log says 接口：SetEmail…没有实现"},
    {"SetMoreGame",      {"object name", "method", "test value"}, Texts({3}),
     "the method with the configured value, or \"-1\"", kNone,
     "no answer: the control stays shown; the log says 接口：SetMoreGame…没有实现"},
    {"SetPolicy",        {"object name", "method", "test value"}, Texts({3}),
     "the method with the configured value, or \"-1\"", kNone,
     "no answer: the control stays shown; the log says 接口：SetPolicy…没有实现"},
    {"SetMorGame",       {"object name"}, Texts({1}),
     "SetMorGame with the value, \"-1\" to hide", kNone,
     "no answer: the control stays shown"},
    {"charSelect",       {"item id"}, Texts({1}),
     "charSelectCallBack(id) to the shop's object", kNone, kNotGranted},
    {"capSelect",        {"item id"}, Texts({1}),
     "capSelectCallBack(id) to the shop's object", kNone, kNotGranted},
    {"knifSelect",       {"item id"}, Texts({1}),
     "knifSelectCallBaxk(id) to the shop's object", kNone, kNotGranted},
    {"otherSelect",      {"item id"}, Texts({1}),
     "otherSelectCallBack(id) to the shop's object", kNone, kNotGranted},
    {"GetServiceEmail",  {"object name"}, Texts({1}),
     "EmailWork1, EmailWork2, EmailWork3, AppNameWork, AppChannelWork (last)", kNone,
     "the feedback form shows its stand-in texts (测试客服：, 测试邮箱, @尾巴测试 …)"},
    {"GetPlayerID",      {"object name", "method"}, Texts({2}),
     "the method (SendEmailWork) with the player id", kNone,
     "the mail goes out with the stand-in id 测试用户ID"},
    {"getEmailCode",     {"object name", "method"}, Texts({2}),
     "the method (getEmailCodeCallBack) with the code", kNone,
     "no code: nothing is mailed; the next send asks again"},
};
// clang-format on

consteval const HostMethod& Lookup(std::string_view name) {
  for (const HostMethod& m : kHostMethods)
    if (m.name == name) return m;
  throw "the table of host methods has no method of this name";
}
}  // namespace hostmethods_detail

class HostMethods {
 public:
  // A method of the table, named by its text.
  class Name {
   public:
    consteval Name(const char* text) : method_(&hostmethods_detail::Lookup(text)) {}
    constexpr const HostMethod& method() const { return *method_; }
    constexpr std::string_view text() const { return method_->name; }

   private:
    const HostMethod* method_;
  };

  // Every method the game may call, in the table's order.
  static constexpr std::span<const HostMethod> All() { return hostmethods_detail::kHostMethods; }
  // The table's method of that name, or nullptr.
  static const HostMethod* Find(std::string_view name);

  // Obtains the activity, calls the method with exactly these texts and releases the activity
  // again, also when the call fails. Throws engine::NoHostActivity, engine::NoSuchHostMethod, or
  // another engine::HostCallError when the host's method fails.
  static void Call(Name method, const std::vector<std::string>& args = {});
  // The same call with its failure caught, for the callers whose policy is to swallow or log it:
  // false when the call could not be made for any reason.
  static bool TryCall(Name method, const std::vector<std::string>& args = {});
  // The same for a method named at run time (a caller's name, a registry kind): the host decides
  // whether it has it.
  static void CallNamed(std::string_view method, const std::vector<std::string>& args = {});
  static bool TryCallNamed(std::string_view method, const std::vector<std::string>& args = {});
};
