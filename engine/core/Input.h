#pragma once
// The input of one frame: touches, the primary pointer (first touch or left mouse button; pixels,
// origin bottom-left, y up) and the keys held, pressed and released. The window, the scenario
// runner and tests queue raw events on the main thread; the engine applies them at the start of
// each frame, so every component reads the same state all frame. An unknown key name reads as
// KeyCode::None.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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
  Delete, Home, End,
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
    KeyUp,
    TextInput,    // text typed (or an input method's composition committed)
    TextEditing,  // an input method's composition so far ("" when it was dropped)
  };
  Kind kind;
  Vector2 position{0, 0};
  int finger = 0;
  KeyCode key = KeyCode::None;
  bool repeat = false;  // KeyDown: the key's auto-repeat, while it is held
  std::string text;     // TextInput, TextEditing: UTF-8
  int start = 0;        // TextEditing: the caret in the composition, in characters
  int length = 0;       // TextEditing: the characters selected from there
};

// Typed text as an editable field takes it: what arrived this frame, in order.
struct TextEvent {
  enum class Kind { Text, Composition, Key };
  Kind kind;
  std::string text;             // Text: to insert; Composition: the whole composition ("" ends it)
  int caret = 0;                // Composition: in characters of text
  int selected = 0;             // Composition: characters selected after the caret
  KeyCode key = KeyCode::None;  // Key: pressed or repeated
  bool shift = false, control = false;
};

// Where on the screen typed text goes (pixels, origin bottom-left), so that an input
// method can put its candidate window next to it.
struct TextInputArea {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const TextInputArea&) const = default;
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
  const std::vector<TextEvent>& textEvents() const { return textEvents_; }

  // An editable field that has the focus asks for typed text (the window then turns its
  // text input and input method on) and says where it is; only the last one asking owns it.
  void RequestTextInput(const void* owner, TextInputArea area) {
    textOwner_ = owner;
    textArea_ = area;
  }
  void ReleaseTextInput(const void* owner) {
    if (textOwner_ == owner) textOwner_ = nullptr;
  }
  bool textInputRequested() const { return textOwner_ != nullptr; }
  const void* textInputOwner() const { return textOwner_; }
  TextInputArea textInputArea() const { return textArea_; }

  // A panel that stops the game (a blocking notice over everything) holds the game's input:
  // while anyone holds it, the game's view (Input) reads no press, touch or key. The UI's
  // event system reads this state itself, so the panel's own buttons still take presses.
  void HoldGameInput(const void* owner);
  void ReleaseGameInput(const void* owner);
  bool gameInputHeld() const { return !gameInputHolders_.empty(); }

 private:
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  void TouchEvent(int finger, TouchPhase phase, Vector2 position);
  void KeyPressed(KeyCode key);

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applying_;
  std::function<void(const InputEvent&)> observer_;
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
  Vector2 mousePosition_{0, 0};
  std::vector<Touch> touches_;
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::vector<TextEvent> textEvents_;
  const void* textOwner_ = nullptr;
  TextInputArea textArea_;
  std::vector<const void*> gameInputHolders_;
};

// The game's view of input: the primary pointer is the first touch or the left mouse button.
// While the game's input is held (InputState::HoldGameInput) no button, touch or key reads as
// down; the pointer's position still follows the pointer.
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

// The system clipboard's text. The window backend connects it to the platform's; without one
// it lives in this process.
class Clipboard {
 public:
  static std::string GetText();
  static void SetText(const std::string& text);
  static void SetBackend(std::function<std::string()> get,
                         std::function<void(const std::string&)> set);
};

// Screen size in pixels, and the part of it that a phone's notch, rounded corners and system bars
// leave whole (the safe area): the UI lays its controls out in the safe area and lets only its
// backdrops run on to the screen's edges.
class Screen {
 public:
  static int width();
  static int height();

  // Pixels lost on each side; negative values count as 0.
  struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
  };
  struct Area {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
  };
  // The screen less the insets; insets that would leave less than a pixel are ignored.
  static Area safeArea();
  static Insets safeAreaInsets();
  // Set by the window layer from the platform (a phone's display cutout) or from a setting.
  static void SetSafeAreaInsets(Insets insets);
  // "L,T,R,B": four whole numbers of pixels, 0 or more; nothing for any other text.
  static std::optional<Insets> ParseInsets(std::string_view text);
};

}  // namespace engine
