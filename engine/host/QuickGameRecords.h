#pragma once
// The records the quick-game runtime answers with, as JSON objects whose keys are the field
// names below, and how the game reads them. Reading is pure and may run on any thread; the
// runtime's answers themselves arrive on the main thread (see QuickGame.h). A text that is not
// a JSON object, or a key whose value has the wrong type, is logged once and read as the
// record's defaults: a malformed answer never stops the game.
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

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(QuickGameRecord, _callbackId, _callbackType)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(QuickGameLoginResult, _callbackId, _callbackType,
                                                playerId, displayName, playerLevel, isAuth, ts,
                                                gameAuthSign, code, data)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(QuickGameNativeAdStatus, _callbackId, _callbackType,
                                                code, data)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(QuickGameNativeAdError, _callbackId, _callbackType,
                                                errCode, errMsg)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(QuickGameNativeAdItem, adId, title, desc, source,
                                                icon, imgUrlList, videoUrlList, videoRatio, logoUrl,
                                                clickBtnTxt, creativeType, interactionType)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(QuickGameNativeAdResult, _callbackId, _callbackType,
                                                adList)

namespace detail {
void LogMalformedAnswer(std::string_view what, std::string_view why);
// Every number a record holds is a 32-bit integer; converting one beyond that range would be
// undefined, so such a number becomes null: a field given one reads as malformed, a key the
// game does not read is passed over as before.
void NullOutOfRangeNumbers(nlohmann::json& j);
}  // namespace detail

// Reads `text` into `out` (any type with a from_json, such as the records above): keys that
// are missing keep their defaults. False, with a log line naming `what`, when the text is
// malformed; `out` then holds the defaults.
template <class T>
bool DecodeQuickGameAnswer(std::string_view text, std::string_view what, T& out) {
  try {
    nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("not a JSON object");
    detail::NullOutOfRangeNumbers(j);
    out = j.get<T>();
    return true;
  } catch (const std::exception& e) {
    detail::LogMalformedAnswer(what, e.what());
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
