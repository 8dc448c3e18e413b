#pragma once
// The quick-game runtime in a web page: the platform's JavaScript object, which the page
// provides as `qg` (see docs/web.md for its shape), reached through the bundle's bridge script.
// The page answers from its event loop, between frames; the answers are queued here and run at
// the start of the next frame (WebQuickGameAnswers), where the desktop runtime runs its own, so
// the game meets them at the same point of a frame on both.
//
// Every continuation runs at most once: a second answer to one is logged and dropped. Native
// ads' load and error handlers run once for each answer, as subscriptions do.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/host/QuickGame.h"

namespace engine {

class WebQuickGameRuntime : public QuickGameRuntime {
 public:
  // True when the page provides a runtime object; without one the build runs without the
  // runtime, as a build for a platform that lacks it.
  static bool Available();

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
};

// Runs the page's answers that arrived since the last frame, before the host messages.
class WebQuickGameAnswers : public EngineModule {
 public:
  void AfterInput() override;
};

}  // namespace engine
