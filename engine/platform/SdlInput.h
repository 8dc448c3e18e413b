#pragma once
// Turns SDL's events into the engine's input events; the window's loop feeds it between frames,
// on the main thread, and the engine applies what it queued at the start of the next frame. An
// event that means nothing to the game is dropped.
#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/core/Input.h"

namespace engine::platform {

// Turns SDL's mouse, finger, key and text events into the engine's input events: the left
// mouse button and the first finger down are the primary pointer, further fingers are touches
// numbered from 1, and positions are drawable pixels from the lower left. Typed text and an
// input method's composition (SDL_TEXTINPUT, SDL_TEXTEDITING) pass as they are; SDL's text
// input is on only while a field asks for it (SyncTextInput, once a frame).
class SdlInput {
 public:
  struct Metrics {
    int windowWidth = 1, windowHeight = 1;      // SDL's window coordinates
    int drawableWidth = 1, drawableHeight = 1;  // pixels (the engine's screen)
  };

  // Queues what the event means for the game; false when it means nothing.
  bool Translate(const SDL_Event& event, const Metrics& metrics, InputState& input);
  // Releases whatever is held (the window lost focus, so the releases would never come).
  void ReleaseAll(InputState& input);
  // Turns SDL's text input on while a field wants typed text, off otherwise, and tells the
  // input method where the field is.
  void SyncTextInput(const InputState& input, const Metrics& metrics);

  static KeyCode KeyFor(SDL_Keycode key, SDL_Scancode scancode);
  // An engine screen area in SDL's window coordinates (y down from the top).
  static SDL_Rect WindowRect(const TextInputArea& area, const Metrics& metrics);

 private:
  struct Finger {
    SDL_TouchID touch;
    SDL_FingerID finger;
    int id;  // 0: the primary pointer
    Vector2 position;
  };
  Finger* FindFinger(SDL_TouchID touch, SDL_FingerID finger);
  int FreeFingerId() const;

  bool mouseHeld_ = false;
  Vector2 mousePosition_{0, 0};
  std::vector<Finger> fingers_;
  std::vector<KeyCode> keysHeld_;
  TextInputArea area_;
  bool areaSet_ = false;
};

}  // namespace engine::platform
