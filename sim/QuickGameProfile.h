#pragma once
// What the desktop quick-game runtime answers, read from a profile (a JSON file; docs/quickgame.md
// describes its keys). A profile that is not what it should be is refused with the file and the
// fault named in words: the line and column of a text that is no JSON, the key of a value that
// is not what its key takes.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/host/QuickGameRecords.h"

namespace sim {

struct QuickGameProfile {
  // One answer of the runtime: which one, and the code and text a failure carries.
  struct Answer {
    std::string kind;
    int32_t code = 0;
    std::string text;
  };
  // A picture the runtime serves itself: a gradient between two colours with a round badge, or
  // (bits 1 or 8) a black grey-scale PNG of any size, which a file of a few hundred kilobytes
  // holds however large it is. A fault serves a broken file in its place.
  struct Picture {
    int width = 128, height = 128;
    engine::Color from{0.95f, 0.64f, 0.23f, 1}, to{0.76f, 0.25f, 0.05f, 1};
    int bits = 0;                // 0: drawn in colour; 1 or 8: blank at that bit depth
    std::string format = "png";  // png or jpeg (a drawn picture)
    std::string fault;  // "", "truncated" (half the file) or "wrong-type" (see docs/quickgame.md)
  };
  static constexpr int kMaxDrawnSide = 2048;
  static constexpr int kMaxBlankSide = 65535;

  double answerSeconds = 0.2;  // real seconds until the runtime answers a call
  Answer login{"success"};     // success, fail (code, data) or none
  engine::QuickGameLoginResult player;
  Answer exit{"success"};          // success (the game then ends), fail or none
  Answer nativeCreate{"success"};  // success or fail (code, data)
  Answer nativeLoad{"success"};    // success, error (errCode, errMsg) or empty (no ad)
  std::vector<engine::QuickGameNativeAdItem> nativeAds;  // one per load, in turn
  Answer rewardCreate{"success"};                        // success or fail (code, data)
  Answer rewardLoad{"success"};                          // success or none
  Answer rewardDisplay{"ended"};  // ended, closed (before the end) or error (code, data)
  double videoSeconds = 1;        // how long a video plays
  std::map<std::string, Picture> pictures;
  std::string ads = "show";  // "show": the video plays in the window; "log": only answers

  // The runtime's own answers when a profile leaves them out: everything succeeds, with one
  // native ad and its two pictures.
  static QuickGameProfile Default();
  static QuickGameProfile Load(const std::filesystem::path& file);
  static QuickGameProfile Parse(const std::string& json, const std::string& source);
};

}  // namespace sim
