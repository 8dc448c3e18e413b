/*
 * Acts as the quick-game runtime by recording requests, choosing their outcome from the profile
 * and queuing the reply with After, so that replies run later from Tick. Login, exit and native
 * ads reply through the handlers passed in, whereas rewarded ads reply with host messages to the
 * object named in RTCreateRewardAd. A rewarded ad must therefore be created, then loaded, then
 * displayed, with rewardObject_ and rewardLoaded_ carrying the state between those calls. Replies
 * need a running Tick, which the clock module supplies.
 */
#include "sim/DesktopQuickGame.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/codec/Codec.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sim/AdOverlay.h"

namespace sim {

namespace {

using nlohmann::json;

// HasEntryPoint accepts exactly these eleven names. CallEntryPoint acts on five of them and merely
// records the other six, so a new branch there also needs its name here.
const std::vector<std::string>& EntryPoints() {
  static const std::vector<std::string> names = {"RTCreateBannerAd",   "RTCreateBannerAdLandScape",
                                                 "RTOnBannerLoad",     "RTCreateRewardAd",
                                                 "RTOnRewardLoad",     "RTOnRewardDisplay",
                                                 "RTOnNativeShow",     "RTOnNativeClick",
                                                 "RTOnNativeDownload", "RTEnterTheGame",
                                                 "RTExitTheGame"};
  return names;
}

template <class Record>
std::string Json(const Record& r, int32_t callbackType) {
  json j = r;
  j["_callbackType"] = callbackType;
  return j.dump();
}

// The runtime's id of a call, as real runtimes number their callbacks.
std::string CallbackId() {
  // Shared by all runtimes in the process and not reset by SetProfile, so ids run on as desk-1,
  // desk-2 and so forth.
  static uint64_t next = 0;
  return "desk-" + std::to_string(++next);
}

// Holds the runtime weakly: an ad the game keeps does not keep the runtime alive, and loading it
// after the runtime is gone does nothing.
class DesktopNativeAd : public engine::QuickGameRuntime::NativeAd {
 public:
  DesktopNativeAd(std::weak_ptr<DesktopQuickGame> runtime, std::string adUnitId, bool created)
      : runtime_(std::move(runtime)), adUnitId_(std::move(adUnitId)), created_(created) {}
  void OnLoad(engine::QuickGameRuntime::Answer handler) override { onLoad_ = std::move(handler); }
  void OnError(engine::QuickGameRuntime::Answer handler) override { onError_ = std::move(handler); }
  void Load() override {
    auto runtime = runtime_.lock();
    if (!runtime) return;
    runtime->Record("nativeAd.load", {adUnitId_});
    // An object whose creation failed has no ad unit behind it.
    const QuickGameProfile::Answer answer =
        created_ ? runtime->profile().nativeLoad
                 : QuickGameProfile::Answer{"error", -2, "原生广告未创建成功"};
    engine::QuickGameNativeAdResult result;
    result._callbackId = CallbackId();
    // The rotation moves on only for a successful load. A kind that is neither "success" nor
    // "error" leaves the list empty and still reaches onLoad, which is how a load without ads is
    // reported.
    if (answer.kind == "success") result.adList = {runtime->NextNativeAd()};
    // The handlers are copied at the time of the load, so the reply still works if the game drops
    // this object first. Handlers set after Load do not receive this reply.
    auto onLoad = onLoad_, onError = onError_;
    runtime->After([answer, result, onLoad, onError] {
      if (answer.kind == "error") {
        engine::QuickGameNativeAdError e;
        e._callbackId = result._callbackId;
        e.errCode = answer.code;
        e.errMsg = answer.text;
        if (onError) onError(Json(e, engine::QuickGameRecord::Fail));
      } else if (onLoad) {
        onLoad(Json(result, engine::QuickGameRecord::Success));
      }
    });
  }

 private:
  std::weak_ptr<DesktopQuickGame> runtime_;
  std::string adUnitId_;
  bool created_;
  engine::QuickGameRuntime::Answer onLoad_, onError_;
};

}  // namespace

DesktopQuickGame::DesktopQuickGame(QuickGameProfile profile) : profile_(std::move(profile)) {
  pictures_.Serve(profile_.pictures);
}

void DesktopQuickGame::SetProfile(QuickGameProfile profile) {
  profile_ = std::move(profile);
  // The new list starts again at its first ad. Replies already queued, the reward object and its
  // loaded state stay as they were.
  nextAd_ = 0;
  pictures_.Serve(profile_.pictures);
}

std::string DesktopQuickGame::PictureUrl(const std::string& nameOrUrl) const {
  // A text with "://" counts as a full URL and an empty one as no picture; other names are turned
  // into addresses on the picture server.
  if (nameOrUrl.empty() || nameOrUrl.find("://") != std::string::npos) return nameOrUrl;
  return pictures_.Url(nameOrUrl);
}

std::string DesktopQuickGame::Describe(const Call& call) {
  std::string s = call.method + "(";
  for (size_t i = 0; i < call.args.size(); ++i) s += (i ? ", \"" : "\"") + call.args[i] + "\"";
  return s + ")";
}

std::vector<DesktopQuickGame::Call> DesktopQuickGame::TakeCalls() {
  std::lock_guard lock(mutex_);
  std::vector<Call> out;
  out.swap(calls_);
  return out;
}

void DesktopQuickGame::Record(std::string method, std::vector<std::string> args) {
  Call call{std::move(method), std::move(args)};
  // Logging has to come before the call is moved into the list, and it runs outside the lock,
  // which covers only the list.
  engine::Log::Info("runtime: " + Describe(call));
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

void DesktopQuickGame::After(std::function<void()> then, double seconds) {
  if (auto* e = engine::Engine::current()) now_ = e->time().realtime;
  pending_.push_back(
      {now_ + (seconds < 0 ? profile_.answerSeconds : seconds), nextOrder_++, std::move(then)});
}

void DesktopQuickGame::Tick(double realSeconds) {
  now_ = realSeconds;
  // Due entries are taken out before any of them runs, because a reply may call After and so
  // change pending_ during the loop. What it queues waits for a later Tick.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= realSeconds + 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs by due time and, for equal times, in the order queued. std::sort is not stable, so the
  // order number is what keeps replies with the same delay in sequence.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Pending& p : due) {
    // An exception from one reply is logged here so that the remaining ones, already removed from
    // pending_, still run.
    try {
      p.run();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("desktop runtime: the game failed on an answer: ") + e.what());
    }
  }
}

engine::QuickGameNativeAdItem DesktopQuickGame::NextNativeAd() {
  // Goes round the list: with three ads the loads get 0, 1, 2, 0. The list must hold at least one
  // ad, since the remainder by zero is undefined. The item is a copy, so the profile keeps its
  // bare picture names.
  engine::QuickGameNativeAdItem item = profile_.nativeAds[nextAd_ % profile_.nativeAds.size()];
  ++nextAd_;
  item.icon = PictureUrl(item.icon);
  for (std::string& url : item.imgUrlList) url = PictureUrl(url);
  return item;
}

void DesktopQuickGame::PostToGame(const std::string& method, const std::string& text) {
  if (rewardObject_.empty()) return;
  if (auto* e = engine::Engine::current()) e->PostHostMessage({rewardObject_, method, text});
}

// ---- runtime operations ----

void DesktopQuickGame::Init() { Record("init", {}); }

void DesktopQuickGame::GameLogin(int32_t forceLogin, const std::string& appId, Answer success,
                                 Answer fail, Done complete) {
  Record("gameLogin", {std::to_string(forceLogin), appId});
  const QuickGameProfile::Answer answer = profile_.login;
  // "none" imitates a runtime that stays silent: no handler is called, not even complete.
  if (answer.kind == "none") return;
  engine::QuickGameLoginResult r = profile_.player;
  r._callbackId = CallbackId();
  if (answer.kind == "success") {
    const auto now = engine::Clock::Now().time_since_epoch();
    r.ts = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    // Stands in for the platform's signature, which only the game's server could check.
    r.gameAuthSign = engine::codec::Md5Hex(appId + "|" + r.playerId + "|" + r.ts);
  } else {
    // Clears the player's data so that a refused login carries only an id, a code and a text.
    r = {};
    r._callbackId = CallbackId();
    r.code = answer.code;
    r.data = answer.text;
  }
  // Captured by value, because the arguments and locals are gone when Tick runs this.
  After([answer, r, success, fail, complete] {
    if (answer.kind == "success") {
      if (success) success(Json(r, engine::QuickGameRecord::Success));
    } else if (fail) {
      fail(Json(r, engine::QuickGameRecord::Fail));
    }
    if (complete) complete();
  });
}

void DesktopQuickGame::ExitApplication(Done success, Done fail, Done complete,
                                       const std::optional<std::string>& data) {
  Record("exitApplication", {data.value_or("")});
  const std::string kind = profile_.exit.kind;
  if (kind == "none") return;
  After([kind, success, fail, complete] {
    if (kind == "success") {
      if (success) success();
    } else if (fail) {
      fail();
    }
    // Called before the quit request below, so the game's handlers have finished by the time it is
    // made.
    if (complete) complete();
    // The platform ends a game that asked to leave.
    if (kind == "success")
      if (auto* e = engine::Engine::current()) e->RequestQuit();
  });
}

void DesktopQuickGame::Teardown() { Record("teardown", {}); }

std::shared_ptr<engine::QuickGameRuntime::NativeAd> DesktopQuickGame::CreateNativeAd(
    const std::string& adUnitId, Answer created, Answer createFailed, Done complete) {
  Record("createNativeAd", {adUnitId});
  const QuickGameProfile::Answer answer = profile_.nativeCreate;
  engine::QuickGameNativeAdStatus status;
  status._callbackId = CallbackId();
  if (answer.kind == "fail") {
    status.code = answer.code;
    status.data = answer.text;
  }
  After([answer, status, created, createFailed, complete] {
    if (answer.kind == "success") {
      if (created) created(Json(status, engine::QuickGameRecord::Success));
    } else if (createFailed) {
      createFailed(Json(status, engine::QuickGameRecord::Fail));
    }
    if (complete) complete();
  });
  // The object is returned even when creation fails; it remembers that, and its Load then answers
  // with error -2. weak_from_this gives an empty pointer unless the runtime is owned by a
  // shared_ptr, and loads would then do nothing.
  return std::make_shared<DesktopNativeAd>(weak_from_this(), adUnitId, answer.kind == "success");
}

// ---- entry points ----

bool DesktopQuickGame::HasEntryPoint(std::string_view name) const {
  const auto& all = EntryPoints();
  return std::find(all.begin(), all.end(), name) != all.end();
}

void DesktopQuickGame::CallEntryPoint(std::string_view nameView,
                                      const std::vector<std::string>& args) {
  const std::string name(nameView);
  Record(name, args);
  auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
  if (name == "RTCreateRewardAd") {
    rewardObject_ = arg(1);
    rewardLoaded_ = false;
    const QuickGameProfile::Answer answer = profile_.rewardCreate;
    // Capturing this is sound because the reply lives in the runtime's own queue. Complete is sent
    // after success and failure alike.
    After([this, answer] {
      if (answer.kind == "success") {
        PostToGame("RPK_RewardAD_Create_Success", Json(engine::QuickGameRecord{CallbackId()}, 0));
      } else {
        json fail = {{"code", answer.code}, {"data", answer.text}};
        PostToGame("RPK_RewardAD_Create_Fail", fail.dump());
      }
      PostToGame("RPK_RewardAD_Create_Complate",
                 Json(engine::QuickGameRecord{CallbackId()}, engine::QuickGameRecord::Complete));
    });
  } else if (name == "RTOnRewardLoad") {
    // Any other kind sends nothing at all. The ad counts as loaded only once the reply has run, so
    // a display requested before that gets error -3.
    if (profile_.rewardLoad.kind != "success") return;
    After([this] {
      rewardLoaded_ = true;
      PostToGame("RPK_RewardAD_OnLoad", "");
    });
  } else if (name == "RTOnRewardDisplay") {
    PlayVideo();
  } else if (name == "RTOnNativeClick") {
    engine::Log::Info("runtime: opens the advertiser of native ad " + arg(0));
  } else if (name == "RTOnNativeDownload") {
    engine::Log::Info("runtime: starts the download of native ad " + arg(0));
  }
}

void DesktopQuickGame::PlayVideo() {
  const QuickGameProfile::Answer answer = profile_.rewardDisplay;
  auto error = [this](int32_t code, const std::string& text) {
    json j = {{"code", code}, {"data", text}};
    After([this, body = j.dump()] { PostToGame("RPK_RewardAD_OnDisplayError", body); });
  };
  if (!rewardLoaded_) return error(-3, "没有已加载的激励视频");
  if (answer.kind == "error") return error(answer.code, answer.text);
  // One load is good for one display. The error returns above leave the flag alone, so a failed
  // display can be tried again without a new load.
  rewardLoaded_ = false;
  auto close = [this](bool ended) {
    PostToGame("RPK_RewardAD_OnClose", json{{"isEnded", ended}}.dump());
  };
  const bool ends = answer.kind == "ended";
  if (showAds_ && profile_.ads == "show") {
    if (auto* e = engine::Engine::current()) {
      // The player watches or closes it; a profile that closes early pays nothing either way.
      e->module<AdOverlay>().Show(AdOverlay::Kind::Video, "RTOnRewardDisplay",
                                  profile_.videoSeconds,
                                  [close, ends](bool watched) { close(watched && ends); });
      return;
    }
  }
  // Without an overlay the close is timed: for a 30 second video, isEnded true comes after 30
  // seconds, and an early close with false after 15.
  After([close, ends] { close(ends); }, ends ? profile_.videoSeconds : profile_.videoSeconds / 2);
}

void DesktopQuickGameClock::AfterInput() {
  // This time must run on the clock that After reads, since due times are compared with it.
  if (runtime_) runtime_->Tick(engine::Time::realtimeSinceStartup());
}

}  // namespace sim
