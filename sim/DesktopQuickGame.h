#pragma once
// The quick-game platform's runtime, as a desktop stand-in: it answers as a real one would,
// driven by a profile (QuickGameProfile): continuations and host messages with JSON texts,
// after the profile's delay, between frames on the main thread. Its native ads' pictures come
// from its own loopback HTTP server. Every call it receives is logged as one line and kept for
// the scenario runner's "host-calls".
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/host/QuickGame.h"
#include "sim/PictureServer.h"
#include "sim/QuickGameProfile.h"

namespace sim {

class DesktopQuickGame : public engine::QuickGameRuntime,
                         public std::enable_shared_from_this<DesktopQuickGame> {
 public:
  explicit DesktopQuickGame(QuickGameProfile profile = QuickGameProfile::Default());

  void SetProfile(QuickGameProfile profile);
  const QuickGameProfile& profile() const { return profile_; }
  // Where the runtime serves a picture of its profile; a full URL stays as it is.
  std::string PictureUrl(const std::string& nameOrUrl) const;

  // In a window the runtime plays its rewarded video there (when its profile says "show"): the
  // player may watch it to the end or close it.
  void ShowAdsInWindow(bool on) { showAds_ = on; }

  struct Call {
    std::string method;
    std::vector<std::string> args;
  };
  // Calls received since the previous TakeCalls().
  std::vector<Call> TakeCalls();
  // One log-style line for a call: name("a", "b").
  static std::string Describe(const Call& call);

  // Runs the answers whose time has come; the engine's clock module calls it once a frame.
  void Tick(double realSeconds);

  void Init() override;
  void GameLogin(int32_t forceLogin, const std::string& appId, Answer success, Answer fail,
                 Done complete) override;
  void ExitApplication(Done success, Done fail, Done complete,
                       const std::optional<std::string>& data) override;
  void Teardown() override;
  std::shared_ptr<NativeAd> CreateNativeAd(const std::string& adUnitId, Answer created,
                                           Answer createFailed, Done complete) override;
  bool HasEntryPoint(std::string_view name) const override;
  void CallEntryPoint(std::string_view name, const std::vector<std::string>& args) override;

  // The native ad that the runtime's next load answers with, its picture names made URLs.
  engine::QuickGameNativeAdItem NextNativeAd();
  void Record(std::string method, std::vector<std::string> args);
  // `then` runs after `seconds` of real time (the profile's answer delay when negative).
  void After(std::function<void()> then, double seconds = -1);

 private:
  void PostToGame(const std::string& method, const std::string& text);
  void PlayVideo();

  QuickGameProfile profile_;
  PictureServer pictures_;
  std::mutex mutex_;  // the call list, which tools may read from another thread
  std::vector<Call> calls_;
  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  double now_ = 0;
  size_t nextAd_ = 0;
  std::string rewardObject_;  // where the rewarded ad's answers go
  bool rewardLoaded_ = false;
  bool showAds_ = false;
};

// Runs the runtime's answers at the start of each frame, before the host messages.
class DesktopQuickGameClock : public engine::EngineModule {
 public:
  void SetRuntime(std::shared_ptr<DesktopQuickGame> runtime) { runtime_ = std::move(runtime); }
  void AfterInput() override;

 private:
  std::shared_ptr<DesktopQuickGame> runtime_;
};

}  // namespace sim
