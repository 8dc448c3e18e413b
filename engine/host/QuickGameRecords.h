#pragma once
// The records the quick-game runtime answers with, as JSON objects whose keys are the field
// names below, and how the game reads them. The runtime's answers arrive on the main thread
// (see QuickGame.h). A text that is not a JSON object, or a key whose value has the wrong type
// or range, is logged once in words and read as the record's defaults: a malformed answer never
// stops the game.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What every answer carries: the runtime's id of the call and which continuation this is.
struct QuickGameRecord {
  enum CallbackType : int32_t { Success = 0, Fail = 1, Complete = 2 };
  std::string _callbackId;
  int32_t _callbackType = Success;
};

// The player's login; `code` and `data` describe a failure.
struct QuickGameLoginResult : QuickGameRecord {
  std::string playerId;
  std::string displayName;
  int32_t playerLevel = 0;
  int32_t isAuth = 0;
  std::string ts;            // the login time stamp
  std::string gameAuthSign;  // the platform's signature over the login, for the game's server
  int32_t code = 0;
  std::string data;
};

// The answer to creating a native-ad object.
struct QuickGameNativeAdStatus : QuickGameRecord {
  int32_t code = 0;
  std::string data;
};

// A native ad that did not load.
struct QuickGameNativeAdError : QuickGameRecord {
  int32_t errCode = 0;
  std::string errMsg;
};

// One native ad: its texts and the URLs of its pictures.
struct QuickGameNativeAdItem {
  std::string adId;
  std::string title;
  std::string desc;
  std::string source;
  std::string icon;
  std::vector<std::string> imgUrlList;
  std::vector<std::string> videoUrlList;
  std::vector<std::string> videoRatio;
  std::string logoUrl;
  std::string clickBtnTxt;
  int32_t creativeType = 0;
  int32_t interactionType = 0;
};

// The native ads one load brought.
struct QuickGameNativeAdResult : QuickGameRecord {
  std::vector<QuickGameNativeAdItem> adList;
};

namespace detail {

// Why an answer is not the record it should be, in words: thrown while one is read, caught by
// DecodeQuickGameAnswer.
struct MalformedAnswer {
  std::string why;
};

void LogMalformedAnswer(std::string_view what, std::string_view why);
// A key's value into a field of the type the record gives it. Keys the record does not name are
// passed over; a value of the wrong type (null included) or beyond the field's range is not
// read: a conversion of a number that does not fit would be undefined.
void ReadValue(const nlohmann::json& j, const std::string& key, std::string& out);
void ReadValue(const nlohmann::json& j, const std::string& key, int32_t& out);
void ReadValue(const nlohmann::json& j, const std::string& key, bool& out);
[[noreturn]] void NotA(const std::string& key, const char* kind);

// A record within a record (found by its ReadRecord).
template <class T>
auto ReadValue(const nlohmann::json& j, const std::string& key, T& out)
    -> decltype(ReadRecord(j, key, out)) {
  if (!j.is_object()) NotA(key, "an object");
  ReadRecord(j, key, out);
}

template <class T>
void ReadValue(const nlohmann::json& j, const std::string& key, std::vector<T>& out) {
  if (!j.is_array()) NotA(key, "a list");
  out.assign(j.size(), T{});
  for (size_t i = 0; i < j.size(); ++i)
    ReadValue(j[i], key + "[" + std::to_string(i) + "]", out[i]);
}

template <class T>
void ReadField(const nlohmann::json& j, const std::string& where, const char* key, T& out) {
  auto it = j.find(key);
  if (it != j.end()) ReadValue(*it, where.empty() ? key : where + "." + key, out);
}

}  // namespace detail

// Declares how a record is written as JSON (nlohmann's to_json and from_json) and how an answer
// is read into it, key by key with faults in words (ReadRecord, for DecodeQuickGameAnswer).
#define LANERUNNER_QUICKGAME_FIELD(field) ::engine::detail::ReadField(j, where, #field, out.field);
#define LANERUNNER_QUICKGAME_RECORD(Type, ...)                                           \
  NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)                     \
  inline void ReadRecord(const nlohmann::json& j, const std::string& where, Type& out) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(LANERUNNER_QUICKGAME_FIELD, __VA_ARGS__))   \
  }

LANERUNNER_QUICKGAME_RECORD(QuickGameRecord, _callbackId, _callbackType)
LANERUNNER_QUICKGAME_RECORD(QuickGameLoginResult, _callbackId, _callbackType, playerId, displayName,
                            playerLevel, isAuth, ts, gameAuthSign, code, data)
LANERUNNER_QUICKGAME_RECORD(QuickGameNativeAdStatus, _callbackId, _callbackType, code, data)
LANERUNNER_QUICKGAME_RECORD(QuickGameNativeAdError, _callbackId, _callbackType, errCode, errMsg)
LANERUNNER_QUICKGAME_RECORD(QuickGameNativeAdItem, adId, title, desc, source, icon, imgUrlList,
                            videoUrlList, videoRatio, logoUrl, clickBtnTxt, creativeType,
                            interactionType)
LANERUNNER_QUICKGAME_RECORD(QuickGameNativeAdResult, _callbackId, _callbackType, adList)

namespace detail {
// The answer's JSON object, or a MalformedAnswer saying where it is broken (without quoting it).
nlohmann::json AnswerObject(std::string_view text);
}  // namespace detail

// Reads `text` into `out` (a record declared with LANERUNNER_QUICKGAME_RECORD): keys that are
// missing keep their defaults. False, with a log line naming `what` and the fault in words
// (never the answer's own text, which may hold the player's sign-in), when the text is
// malformed; `out` then holds the defaults.
template <class T>
bool DecodeQuickGameAnswer(std::string_view text, std::string_view what, T& out) {
  try {
    const nlohmann::json j = detail::AnswerObject(text);
    out = T{};
    ReadRecord(j, std::string(), out);
    return true;
  } catch (const detail::MalformedAnswer& e) {
    detail::LogMalformedAnswer(what, e.why);
    out = T{};
    return false;
  }
}

template <class T>
T DecodeQuickGameAnswer(std::string_view text, std::string_view what) {
  T out{};
  DecodeQuickGameAnswer(text, what, out);
  return out;
}

}  // namespace engine
