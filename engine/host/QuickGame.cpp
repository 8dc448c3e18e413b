/*
 * Stands between the game and the installed runtime. Calls such as GameLogin first check that a
 * runtime is there and initialised, then forward with the game's typed handlers wrapped, so the
 * JSON text that comes back is decoded into a record before a handler sees it. The readers in
 * detail report a bad value by throwing MalformedAnswer. The operations share g_runtime and
 * g_initialised, so the order is SetRuntime, Init, then the rest, with Init again after Teardown.
 */
#include "engine/host/QuickGame.h"

#include <cstdint>

#include "engine/codec/Json.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
void LogMalformedAnswer(std::string_view what, std::string_view why) {
  Log::Warning("quick-game answer " + std::string(what) + " is malformed (" + std::string(why) +
               "); read as its defaults");
}

void NotA(const std::string& key, const char* kind) {
  throw MalformedAnswer{"\"" + key + "\" is not " + kind};
}

void ReadValue(const nlohmann::json& j, const std::string& key, std::string& out) {
  if (!j.is_string()) NotA(key, "a text");
  out = j.get<std::string>();
}

void ReadValue(const nlohmann::json& j, const std::string& key, int32_t& out) {
  // The unsigned test comes first because is_number_integer() is true for unsigned values too:
  // 18446744073709551615 read as int64_t would be -1 and pass the range. For fractions the upper
  // bound is exclusive, so 2147483647.5 fits and is cut to 2147483647.
  const bool fits =
      j.is_number_unsigned()  ? j.get<uint64_t>() <= uint64_t{INT32_MAX}
      : j.is_number_integer() ? j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX
      : j.is_number_float()   ? j.get<double>() >= INT32_MIN && j.get<double>() < 2147483648.0
                              : false;
  if (!fits) NotA(key, "a number from -2147483648 to 2147483647");
  // A fraction reads as its whole part.
  out = j.is_number_float() ? static_cast<int32_t>(j.get<double>())
                            : static_cast<int32_t>(j.get<int64_t>());
}

void ReadValue(const nlohmann::json& j, const std::string& key, bool& out) {
  if (!j.is_boolean()) NotA(key, "true or false");
  out = j.get<bool>();
}

nlohmann::json AnswerObject(std::string_view text) {
  std::string error;
  std::optional<nlohmann::json> j = codec::ParseJson(text, error, codec::FaultQuote::None);
  if (!j) throw MalformedAnswer{error};
  if (!j->is_object()) throw MalformedAnswer{"not a JSON object"};
  return std::move(*j);
}
}  // namespace detail

namespace {

// Main thread only, like every caller.
std::shared_ptr<QuickGameRuntime> g_runtime;
// Says that Init was handed on to the present runtime, not that the runtime has finished
// initialising.
bool g_initialised = false;

void NotSupported(std::string_view name) { Log::Info(std::string(name) + " not support"); }

// The runtime to call, or null once the reason has been logged.
QuickGameRuntime* Ready(std::string_view name) {
  if (!g_runtime) {
    NotSupported(name);
    return nullptr;
  }
  if (!g_initialised) {
    Log::Info("please call init()");
    return nullptr;
  }
  // Borrowed: g_runtime keeps the ownership, so use the pointer for the call at hand and do not
  // store it past a SetRuntime.
  return g_runtime.get();
}

template <class Record>
QuickGameRuntime::Answer Reading(QuickGame::Handler<Record> handler, std::string_view what) {
  // An empty handler must stay an empty Answer: wrapped in the lambda it would look like a real
  // continuation to the runtime. A malformed answer still reaches the handler, as a record of
  // defaults.
  if (!handler) return {};
  return [handler = std::move(handler), what = std::string(what)](const std::string& json) {
    handler(DecodeQuickGameAnswer<Record>(json, what));
  };
}

}  // namespace

void QuickGame::SetRuntime(std::shared_ptr<QuickGameRuntime> runtime) {
  g_runtime = std::move(runtime);
  g_initialised = false;
}

std::shared_ptr<QuickGameRuntime> QuickGame::runtime() { return g_runtime; }

bool QuickGame::initialised() { return g_initialised; }

void QuickGame::Init() {
  if (!g_runtime) return NotSupported("init");
  if (g_initialised) return;
  // Set before the runtime's Init, so a call made from inside it already passes Ready and a nested
  // Init returns at once.
  g_initialised = true;
  g_runtime->Init();
}

void QuickGame::GameLogin(int32_t forceLogin, const std::string& appId,
                          Handler<QuickGameLoginResult> success, Handler<QuickGameLoginResult> fail,
                          Done complete) {
  // When Ready refuses, none of the continuations runs, complete included.
  if (QuickGameRuntime* r = Ready("gameLogin"))
    r->GameLogin(forceLogin, appId, Reading(std::move(success), "gameLogin success"),
                 Reading(std::move(fail), "gameLogin fail"), std::move(complete));
}

void QuickGame::ExitApplication(Done success, Done fail, Done complete,
                                std::optional<std::string> data) {
  if (QuickGameRuntime* r = Ready("exitApplication"))
    r->ExitApplication(std::move(success), std::move(fail), std::move(complete), data);
}

void QuickGame::Teardown() {
  if (QuickGameRuntime* r = Ready("teardown")) {
    // Cleared first, so calls made while the runtime tears down are refused. g_runtime stays
    // installed, which lets a later Init start it again.
    g_initialised = false;
    r->Teardown();
  }
}

std::shared_ptr<QuickGame::NativeAd> QuickGame::CreateNativeAd(
    const std::string& adUnitId, Handler<QuickGameNativeAdStatus> created,
    Handler<QuickGameNativeAdStatus> createFailed, Done complete) {
  // Tested apart from Ready, whose null would not tell a missing runtime from an uninitialised
  // one; the two give different results here.
  if (!g_runtime) {
    NotSupported("createNativeAd");
    return std::make_shared<NativeAd>(nullptr);
  }
  QuickGameRuntime* r = Ready("createNativeAd");
  if (!r) return nullptr;
  return std::make_shared<NativeAd>(r->CreateNativeAd(
      adUnitId, Reading(std::move(created), "createNativeAd created"),
      Reading(std::move(createFailed), "createNativeAd failed"), std::move(complete)));
}

void QuickGame::NativeAd::OnLoad(Handler<QuickGameNativeAdResult> handler) {
  // Subscribing depends only on ad_, not on g_initialised; Load asks Ready as well.
  if (!ad_) return NotSupported("nativeAd.onLoad");
  ad_->OnLoad(Reading(std::move(handler), "nativeAd load"));
}

void QuickGame::NativeAd::OnError(Handler<QuickGameNativeAdError> handler) {
  if (!ad_) return NotSupported("nativeAd.onError");
  ad_->OnError(Reading(std::move(handler), "nativeAd error"));
}

void QuickGame::NativeAd::Load() {
  if (!ad_) return NotSupported("nativeAd.load");
  if (Ready("nativeAd.load")) ad_->Load();
}

bool QuickGame::Call(std::string_view entryPoint, const std::vector<std::string>& args) {
  // True means that the entry point exists, not that it ran: before Init, Ready logs, nothing is
  // called and the result is still true.
  if (!g_runtime || !g_runtime->HasEntryPoint(entryPoint)) return false;
  if (QuickGameRuntime* r = Ready(entryPoint)) r->CallEntryPoint(entryPoint, args);
  return true;
}

}  // namespace engine
