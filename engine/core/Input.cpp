/*
 * Turns the raw events queued on InputState into one frame's state and serves it to the game.
 * BeginFrame clears last frame's edges, then replays the queue in order, sending pointer and touch
 * events through TouchEvent and key presses through KeyPressed. The static Input calls read the
 * result through Game(), which yields nothing while a holder is registered. Key names and codes
 * are converted both ways from one table plus the letter and digit ranges. The clipboard stands
 * apart: process-wide callbacks behind a mutex, with a local string when they are unset.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct KeyNameEntry {
  KeyCode key;
  std::string_view name;
};
// Names are in lower case because KeyCodeFromName lowers its input before comparing. KeyName reads
// the same table the other way, so its names parse back to the same key.
constexpr KeyNameEntry kNamed[] = {
    {KeyCode::Escape, "escape"},
    {KeyCode::Space, "space"},
    {KeyCode::Return, "return"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},
    {KeyCode::LeftShift, "left shift"},
    {KeyCode::RightShift, "right shift"},
    {KeyCode::LeftControl, "left ctrl"},
    {KeyCode::RightControl, "right ctrl"},
    {KeyCode::Delete, "delete"},
    {KeyCode::Home, "home"},
    {KeyCode::End, "end"},
};
}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Relies on A to Z being consecutive in KeyCode: "C" is lowered to 'c', 'c' - 'a' is 2, and A +
  // 2 is C.
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (lower[0] - 'a'));
  if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (lower[0] - '0'));
  // Aliases for reading only; KeyName gives "escape" and "return" for these keys.
  if (lower == "esc") return KeyCode::Escape;
  if (lower == "enter") return KeyCode::Return;
  for (auto& e : kNamed)
    if (e.name == lower) return e.key;
  return KeyCode::None;
}

// The view points into a static string or a literal, so it outlives the call. Digits follow the 26
// letters in that string: Alpha3 reads index 26 + 3, which is '3'.
std::string_view KeyName(KeyCode key) {
  static const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  int k = static_cast<int>(key);
  if (key >= KeyCode::A && key <= KeyCode::Z)
    return std::string_view(letters).substr(static_cast<size_t>(k - static_cast<int>(KeyCode::A)),
                                            1);
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    return std::string_view(letters).substr(
        26 + static_cast<size_t>(k - static_cast<int>(KeyCode::Alpha0)), 1);
  for (auto& e : kNamed)
    if (e.key == key) return e.name;
  return "none";
}

void InputState::TouchEvent(int finger, TouchPhase phase, Vector2 position) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == finger; });
  if (phase == TouchPhase::Began) {
    // A finger has one entry: a second Began restarts it instead of adding another.
    if (it == touches_.end()) {
      touches_.push_back({finger, position, {0, 0}, TouchPhase::Began});
    } else {
      it->position = position;
      it->phase = TouchPhase::Began;
    }
    return;
  }
  if (it == touches_.end()) return;
  // Summed, since several moves can arrive in one frame: x going 10, 14, 20 gives 4 + 6 = 10. Must
  // run before the old position is overwritten.
  it->deltaPosition += position - it->position;
  it->position = position;
  // Ended replaces even Began, so a tap within one frame reads as Ended. A move leaves Began in
  // place, so movement in the same frame doesn't hide the start of a touch.
  if (phase == TouchPhase::Ended)
    it->phase = TouchPhase::Ended;
  else if (it->phase != TouchPhase::Began)
    it->phase = TouchPhase::Moved;
}

void InputState::BeginFrame() {
  mouseDown_ = mouseUp_ = false;
  down_.fill(false);
  up_.fill(false);
  // Touches that ended last frame are gone; the others stand still until they move.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  textEvents_.clear();
  applying_.clear();
  // Leaves queue_ with the emptied buffer, so the replay walks a list that Queue doesn't append to
  // and both vectors can reuse their capacity.
  applying_.swap(queue_);
  for (const InputEvent& e : applying_) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        mouseHeld_ = true;
        mouseDown_ = true;
        mousePosition_ = e.position;
        TouchEvent(0, TouchPhase::Began, e.position);
        break;
      case InputEvent::Kind::PointerMove:
        mousePosition_ = e.position;
        // The pointer doubles as finger 0, but only while the button is held; a hover changes just
        // the position.
        if (mouseHeld_) TouchEvent(0, TouchPhase::Moved, e.position);
        break;
      case InputEvent::Kind::PointerUp:
        mouseHeld_ = false;
        mouseUp_ = true;
        mousePosition_ = e.position;
        TouchEvent(0, TouchPhase::Ended, e.position);
        break;
      case InputEvent::Kind::TouchDown:
        TouchEvent(e.finger, TouchPhase::Began, e.position);
        break;
      case InputEvent::Kind::TouchMove:
        TouchEvent(e.finger, TouchPhase::Moved, e.position);
        break;
      case InputEvent::Kind::TouchUp:
        TouchEvent(e.finger, TouchPhase::Ended, e.position);
        break;
      case InputEvent::Kind::KeyDown:
        // Comes before held_ is updated, so the first press of a shift key doesn't count itself as
        // shift. Auto-repeats are recorded here as text events and go no further.
        KeyPressed(e.key);
        if (e.repeat) break;
        if (!held_[Index(e.key)]) down_[Index(e.key)] = true;
        held_[Index(e.key)] = true;
        break;
      case InputEvent::Kind::KeyUp:
        // A release counts only for a key known to be held. Press and release in one frame leave
        // down_ and up_ both set and held_ false.
        if (held_[Index(e.key)]) up_[Index(e.key)] = true;
        held_[Index(e.key)] = false;
        break;
      case InputEvent::Kind::TextInput:
        if (!e.text.empty()) textEvents_.push_back({TextEvent::Kind::Text, e.text});
        break;
      case InputEvent::Kind::TextEditing:
        // Unlike TextInput, empty text is passed on here, because it ends the composition.
        textEvents_.push_back(
            {TextEvent::Kind::Composition, e.text, std::max(0, e.start), std::max(0, e.length)});
        break;
    }
  }
}

// Modifiers as they are at this point of the frame's events: a shift pressed before a letter
// in the same frame counts for it.
void InputState::KeyPressed(KeyCode key) {
  TextEvent t{TextEvent::Kind::Key};
  t.key = key;
  t.shift = held_[Index(KeyCode::LeftShift)] || held_[Index(KeyCode::RightShift)];
  t.control = held_[Index(KeyCode::LeftControl)] || held_[Index(KeyCode::RightControl)];
  textEvents_.push_back(std::move(t));
}

// An owner is listed once however often it asks, so a single release ends its hold.
void InputState::HoldGameInput(const void* owner) {
  if (std::find(gameInputHolders_.begin(), gameInputHolders_.end(), owner) ==
      gameInputHolders_.end())
    gameInputHolders_.push_back(owner);
}

void InputState::ReleaseGameInput(const void* owner) { std::erase(gameInputHolders_, owner); }

bool InputState::anyKey() const {
  return mouseHeld_ || std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}

namespace {
// Without a current engine, reads fall back to a static default state, so callers need no null
// check.
InputState& I() {
  static InputState fallback;
  Engine* e = Engine::current();
  return e ? e->input() : fallback;
}
// What the game may read: nothing while a stopping panel holds its input.
const InputState* Game() {
  const InputState& s = I();
  return s.gameInputHeld() ? nullptr : &s;
}
}  // namespace

bool Input::GetMouseButton(int button) {
  const InputState* s = Game();
  return button == 0 && s && s->mouseButton();
}
bool Input::GetMouseButtonDown(int button) {
  const InputState* s = Game();
  return button == 0 && s && s->mouseButtonDown();
}
bool Input::GetMouseButtonUp(int button) {
  const InputState* s = Game();
  return button == 0 && s && s->mouseButtonUp();
}
Vector3 Input::mousePosition() {
  Vector2 p = I().mousePosition();
  return {p.x, p.y, 0};
}
int Input::touchCount() { return static_cast<int>(touches().size()); }
// at() throws std::out_of_range for a bad index, including a negative one, which the cast makes
// huge. While input is held the list is empty, so any index throws.
Touch Input::GetTouch(int index) { return touches().at(static_cast<size_t>(index)); }
const std::vector<Touch>& Input::touches() {
  static const std::vector<Touch> none;
  const InputState* s = Game();
  return s ? s->touches() : none;
}
bool Input::GetKey(KeyCode key) {
  const InputState* s = Game();
  return s && s->key(key);
}
bool Input::GetKeyDown(KeyCode key) {
  const InputState* s = Game();
  return s && s->keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  const InputState* s = Game();
  return s && s->keyUp(key);
}
bool Input::anyKey() {
  const InputState* s = Game();
  return s && s->anyKey();
}

namespace {
struct ClipboardBackend {
  std::mutex mutex;
  std::string local;
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};
ClipboardBackend& TheClipboard() {
  static ClipboardBackend c;
  return c;
}
}  // namespace

// The callback runs with the mutex held, so a backend must not call Clipboard itself: std::mutex
// is not recursive.
std::string Clipboard::GetText() {
  ClipboardBackend& c = TheClipboard();
  std::lock_guard lock(c.mutex);
  return c.get ? c.get() : c.local;
}

void Clipboard::SetText(const std::string& text) {
  ClipboardBackend& c = TheClipboard();
  std::lock_guard lock(c.mutex);
  if (c.set)
    c.set(text);
  else
    c.local = text;
}

// Both callbacks change under one lock, so no reader or writer meets a half-replaced pair. Passing
// empty functions brings back the local string.
void Clipboard::SetBackend(std::function<std::string()> get,
                           std::function<void(const std::string&)> set) {
  ClipboardBackend& c = TheClipboard();
  std::lock_guard lock(c.mutex);
  c.get = std::move(get);
  c.set = std::move(set);
}

}  // namespace engine
