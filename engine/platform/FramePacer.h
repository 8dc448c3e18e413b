#pragma once
// The window's frame pacing: when the next frame may start, from the target frame rate and
// vertical sync. Used by the window's loop between frames; main thread; no failure.
#include <chrono>

namespace engine::platform {

// When the next frame may start. With vSyncCount > 0 the swap waits for the display, so
// nothing else needs to; where the driver does not honour the swap interval (virtual displays)
// frames are spaced at the display's rate / vSyncCount instead. With vSyncCount 0 frames come
// at targetFrameRate, as on phones, and as fast as they can with a target of -1 (or 0).
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  struct Settings {
    int targetFrameRate = -1;
    int vSyncCount = 0;
    bool swapIntervalHonoured = false;  // the driver took the swap interval
    int refreshRate = 60;               // of the display, Hz (0: unknown)
  };

  // Zero: no wait.
  static Clock::duration Interval(const Settings& settings);

  // When the next frame starts, given the time its predecessor's work ended. Frames keep to a
  // steady beat; after a frame that overran its slot the next one starts at once and the beat
  // goes on from there, rather than rushing to catch up.
  Clock::time_point Next(Clock::time_point now, Clock::duration interval);

 private:
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace engine::platform
