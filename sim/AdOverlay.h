#pragma once
// How the desktop host shows its ads in the game's window: interstitial and native ads as a
// full-screen cover with a close button, the rewarded video as a cover with a countdown, close
// and skip, other calls as a short toast. Lives above every scene. While a cover shows, the
// game is paused as a phone pauses it under the host's ad activity.
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

namespace sim {

class AdOverlay : public engine::EngineModule {
 public:
  enum class Kind { Interstitial, Native, Video, Toast };
  // The overlay's root object, above every scene.
  static constexpr const char* kRootName = "DesktopHostAds";
  // Which way a host method's ad is shown.
  static Kind KindOf(const std::string& method);

  // For a video, done(true) runs when it played to the end, done(false) when skipped.
  void Show(Kind kind, const std::string& method, double videoSeconds = 3,
            std::function<void(bool rewarded)> done = {});
  bool showing() const;
  // The buttons' actions (also reachable by tests).
  void Close();
  void Skip();

  void EndOfFrame() override;

 private:
  void Build();
  void Hide();

  engine::Ref<engine::GameObject> root_, backdrop_, panel_, toast_, skip_;
  engine::Ref<engine::Text> title_, body_, toastText_;
  Kind kind_ = Kind::Toast;
  static constexpr double kRestSeconds = 10;
  double videoEnd_ = 0, toastEnd_ = 0, restUntil_ = 0;
  bool videoRunning_ = false;
  std::function<void(bool)> done_;
};

}  // namespace sim
