#pragma once
// The quick-game platform's runtime: the second outside party the game talks to besides the
// host activity (HostBridge.h). It initialises, logs the player in, ends the application, makes
// native-ad objects and has entry points called by name with texts. Main thread only.
//
// The runtime answers later, between frames: through the continuations given to it (JSON texts,
// read here into the records of QuickGameRecords.h) and as host messages to a named scene
// object (Engine::PostHostMessage). Nothing here throws into the game or blocks on an answer:
// with no runtime installed every operation logs "<name> not support" and does nothing else;
// while the runtime is not initialised (or after its teardown) they log "please call init()".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/QuickGameRecords.h"

namespace engine {

// What a platform's runtime provides; the desktop stand-in in sim/ implements it. Continuations
// are run by the runtime on the main thread, each at most once.
class QuickGameRuntime {
 public:
  using Answer = std::function<void(const std::string& json)>;
  using Done = std::function<void()>;

  // A native-ad object: one load asks for one ad, answered to the subscribed handler.
  class NativeAd {
   public:
    virtual ~NativeAd() = default;
    virtual void OnLoad(Answer handler) = 0;   // a QuickGameNativeAdResult
    virtual void OnError(Answer handler) = 0;  // a QuickGameNativeAdError
    virtual void Load() = 0;
  };

  virtual ~QuickGameRuntime() = default;
  virtual void Init() = 0;
  // Exactly one of success or fail (a QuickGameLoginResult each), then complete.
  virtual void GameLogin(int32_t forceLogin, const std::string& appId, Answer success, Answer fail,
                         Done complete) = 0;
  // On success the platform ends the game after the continuations have run.
  virtual void ExitApplication(Done success, Done fail, Done complete,
                               const std::optional<std::string>& data) = 0;
  virtual void Teardown() = 0;
  // created or createFailed (a QuickGameNativeAdStatus each), then complete.
  virtual std::shared_ptr<NativeAd> CreateNativeAd(const std::string& adUnitId, Answer created,
                                                   Answer createFailed, Done complete) = 0;
  virtual bool HasEntryPoint(std::string_view name) const = 0;
  // Called only for entry points the runtime has.
  virtual void CallEntryPoint(std::string_view name, const std::vector<std::string>& args) = 0;
};

// The game's side of the runtime: the checks every call goes through and the answers read
// into records. One runtime per process (none until the application installs one).
class QuickGame {
 public:
  template <class Record>
  using Handler = std::function<void(const Record&)>;
  using Done = std::function<void()>;

  // Installing a runtime (or none) leaves it not initialised.
  static void SetRuntime(std::shared_ptr<QuickGameRuntime> runtime);
  static std::shared_ptr<QuickGameRuntime> runtime();
  static bool initialised();

  // Calling it again changes nothing.
  static void Init();
  static void GameLogin(int32_t forceLogin, const std::string& appId,
                        Handler<QuickGameLoginResult> success, Handler<QuickGameLoginResult> fail,
                        Done complete);
  static void ExitApplication(Done success, Done fail, Done complete,
                              std::optional<std::string> data = std::nullopt);
  static void Teardown();

  class NativeAd {
   public:
    explicit NativeAd(std::shared_ptr<QuickGameRuntime::NativeAd> ad) : ad_(std::move(ad)) {}
    void OnLoad(Handler<QuickGameNativeAdResult> handler);
    void OnError(Handler<QuickGameNativeAdError> handler);
    void Load();

   private:
    std::shared_ptr<QuickGameRuntime::NativeAd> ad_;  // none without a runtime
  };
  // Null when the runtime is not initialised; without a runtime an object whose every
  // operation says it is not supported.
  static std::shared_ptr<NativeAd> CreateNativeAd(const std::string& adUnitId,
                                                  Handler<QuickGameNativeAdStatus> created,
                                                  Handler<QuickGameNativeAdStatus> createFailed,
                                                  Done complete);

  // An entry point by name. False, without a log line, when there is no runtime or it has no
  // such entry point: what a build without it does is the caller's to say. Before the runtime's
  // initialisation and after its teardown it only logs "please call init()", like every call.
  static bool Call(std::string_view entryPoint, const std::vector<std::string>& args = {});
};

}  // namespace engine
