#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};  // pixels, origin bottom-left, y up
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

// clang-format off
enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Escape, Space, Return, Backspace, Tab,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl,
  Count
};
// clang-format on

// "a", "escape", "space", "left" ... ; None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

// One raw input event, as a window backend or a test produces it.
struct InputEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    KeyDown,
    KeyUp
  };
  Kind kind;
  Vector2 position{0, 0};
  int finger = 0;
  KeyCode key = KeyCode::None;
};

// The state of this frame, built from the events queued since the previous frame.
class InputState {
 public:
  void Queue(const InputEvent& e) {
    if (observer_) observer_(e);
    queue_.push_back(e);
  }
  // Sees every event as it is queued, whoever queued it (a recording of the session).
  void SetObserver(std::function<void(const InputEvent&)> observer) {
    observer_ = std::move(observer);
  }
  // Applies the queued events; called once at the start of every frame.
  void BeginFrame();

  bool mouseButton() const { return mouseHeld_; }
  bool mouseButtonDown() const { return mouseDown_; }
  bool mouseButtonUp() const { return mouseUp_; }
  Vector2 mousePosition() const { return mousePosition_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool key(KeyCode k) const { return held_[Index(k)]; }
  bool keyDown(KeyCode k) const { return down_[Index(k)]; }
  bool keyUp(KeyCode k) const { return up_[Index(k)]; }
  bool anyKey() const;

 private:
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  void TouchEvent(int finger, TouchPhase phase, Vector2 position);

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applying_;
  std::function<void(const InputEvent&)> observer_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  Vector2 mousePosition_{0, 0};
  std::vector<Touch> touches_;
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  std::array<bool, kKeys> held_{}, down_{}, up_{};
};

// The game's view of input: the primary pointer is the first touch or the left mouse button.
class Input {
 public:
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
};

// Screen size in pixels.
class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace engine
