/*
 * Translates SDL events into queued input events while remembering what is held down. Translate is
 * the way in: it scales positions to drawable pixels, looks fingers and keys up in the held lists,
 * and queues an event only if it fits that state. Mouse and fingers share one primary pointer, so
 * whichever takes it first keeps the other off it until release. ReleaseAll empties the same state
 * by queuing the missing releases, and SyncTextInput separately brings SDL's text input in line
 * with what the game requests.
 */
#include "engine/platform/SdlInput.h"

#include <algorithm>

namespace engine::platform {

namespace {

// Scales window coordinates by the drawable-to-window ratio and flips y. With an 800x600 window
// and a 1600x1200 drawable, (100, 50) becomes (200, 1199 - 100) = (200, 1099). The max keeps a
// zero window size from dividing by zero.
Vector2 MousePixels(int x, int y, const SdlInput::Metrics& m) {
  float sx = static_cast<float>(m.drawableWidth) / static_cast<float>(std::max(1, m.windowWidth));
  float sy = static_cast<float>(m.drawableHeight) / static_cast<float>(std::max(1, m.windowHeight));
  float px = static_cast<float>(x) * sx, py = static_cast<float>(y) * sy;
  return {px, static_cast<float>(m.drawableHeight - 1) - py};
}

// SDL gives finger positions as fractions of the window, 1 at the last pixel.
Vector2 FingerPixels(float x, float y, const SdlInput::Metrics& m) {
  // The factor is the size minus one so that fraction 1 lands on the last pixel: with a height of
  // 1200, y = 0 gives 1199 and y = 1 gives 0.
  float w = static_cast<float>(std::max(1, m.drawableWidth - 1));
  float h = static_cast<float>(std::max(1, m.drawableHeight - 1));
  return {x * w, h - y * h};
}

}  // namespace

// Letters and digits map by offset, which needs KeyCode's values to run without gaps as SDL's do:
// SDLK_c is two past SDLK_a, so it gives A + 2. A result of None makes Translate drop the key.
KeyCode SdlInput::KeyFor(SDL_Keycode key, SDL_Scancode scancode) {
  if (key >= SDLK_a && key <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button reads as escape, as the game expects
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    default:
      break;
  }
  if (scancode == SDL_SCANCODE_AC_BACK) return KeyCode::Escape;
  return KeyCode::None;
}

// A finger is known by its device and finger id together. The pointer goes into fingers_, so it
// holds only until that list changes.
SdlInput::Finger* SdlInput::FindFinger(SDL_TouchID touch, SDL_FingerID finger) {
  for (Finger& f : fingers_)
    if (f.touch == touch && f.finger == finger) return &f;
  return nullptr;
}

// Gives the smallest id from 1 up that no held finger has: with 0, 1 and 3 held it returns 2. Id 0
// is left to the primary pointer.
int SdlInput::FreeFingerId() const {
  for (int id = 1;; ++id)
    if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; }))
      return id;
}

bool SdlInput::Translate(const SDL_Event& e, const Metrics& m, InputState& input) {
  using Kind = InputEvent::Kind;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events; SDL's mouse copies of them would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      Vector2 p = MousePixels(e.button.x, e.button.y, m);
      // Kept so that ReleaseAll can place a release that SDL never sent.
      mousePosition_ = p;
      bool fingerIsPrimary =
          std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == 0; });
      if (fingerIsPrimary) return false;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (mouseHeld_) return false;
        mouseHeld_ = true;
        input.Queue({Kind::PointerDown, p});
      } else {
        // A release without a recorded press is dropped, as when the button went down while a
        // finger was the primary pointer.
        if (!mouseHeld_) return false;
        mouseHeld_ = false;
        input.Queue({Kind::PointerUp, p});
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // While a finger is the primary pointer, the mouse does not move it.
      if (std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == 0; }))
        return false;
      Vector2 p = MousePixels(e.motion.x, e.motion.y, m);
      mousePosition_ = p;
      input.Queue({Kind::PointerMove, p});
      return true;
    }
    case SDL_FINGERDOWN: {
      if (FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) return false;
      Vector2 p = FingerPixels(e.tfinger.x, e.tfinger.y, m);
      bool primaryFree = !mouseHeld_ && std::none_of(fingers_.begin(), fingers_.end(),
                                                     [](const Finger& f) { return f.id == 0; });
      // The primary place can be taken again while other fingers stay down: after fingers 0 and 1
      // land and 0 lifts, the next finger becomes 0 and the other one remains 1.
      int id = primaryFree ? 0 : FreeFingerId();
      fingers_.push_back({e.tfinger.touchId, e.tfinger.fingerId, id, p});
      if (id == 0)
        input.Queue({Kind::PointerDown, p});
      else
        input.Queue({Kind::TouchDown, p, id});
      return true;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Finger* f = FindFinger(e.tfinger.touchId, e.tfinger.fingerId);
      // A finger already let go by ReleaseAll is unknown here, so its late events queue nothing.
      if (!f) return false;
      Vector2 p = FingerPixels(e.tfinger.x, e.tfinger.y, m);
      f->position = p;
      bool up = e.type == SDL_FINGERUP;
      if (f->id == 0)
        input.Queue({up ? Kind::PointerUp : Kind::PointerMove, p});
      else
        input.Queue({up ? Kind::TouchUp : Kind::TouchMove, p, f->id});
      // Erasing comes last because f points into the vector; the pointer difference gives its
      // index.
      if (up) fingers_.erase(fingers_.begin() + (f - fingers_.data()));
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode k = KeyFor(e.key.keysym.sym, e.key.keysym.scancode);
      if (k == KeyCode::None) return false;
      bool down = e.type == SDL_KEYDOWN;
      auto held = std::find(keysHeld_.begin(), keysHeld_.end(), k);
      if (down) {
        // An auto-repeat edits text (a held backspace deletes on) but presses nothing anew.
        if (held != keysHeld_.end()) {
          InputEvent repeat{Kind::KeyDown, {0, 0}, 0, k};
          repeat.repeat = true;
          input.Queue(repeat);
          return true;
        }
        keysHeld_.push_back(k);
      } else {
        // The key's release was already queued, by ReleaseAll for instance, or its press was never
        // seen.
        if (held == keysHeld_.end()) return false;
        keysHeld_.erase(held);
      }
      input.Queue({down ? Kind::KeyDown : Kind::KeyUp, {0, 0}, 0, k});
      return true;
    }
    case SDL_TEXTINPUT: {
      InputEvent t{Kind::TextInput};
      t.text = e.text.text;
      input.Queue(t);
      return true;
    }
    case SDL_TEXTEDITING: {
      InputEvent t{Kind::TextEditing};
      t.text = e.edit.text;
      t.start = e.edit.start;
      t.length = e.edit.length;
      input.Queue(t);
      return true;
    }
    case SDL_TEXTEDITING_EXT: {
      // A composition too long for the plain event; SDL hands the text over to be freed.
      InputEvent t{Kind::TextEditing};
      if (e.editExt.text) t.text = e.editExt.text;
      t.start = e.editExt.start;
      t.length = e.editExt.length;
      // Freed only after the text has been assigned to t. The caller's event still carries the old
      // pointer, so it must not be translated a second time.
      SDL_free(e.editExt.text);
      input.Queue(t);
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::SyncTextInput(const InputState& input, const Metrics& m) {
  const bool wanted = input.textInputRequested();
  // Compares with SDL's own state, so start and stop are called only on a change and not once a
  // frame.
  if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wanted)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  if (!wanted) {
    // Forgets the area, so the next field reports its place even if it sits exactly where the last
    // one did.
    areaSet_ = false;
    return;
  }
  TextInputArea area = input.textInputArea();
  if (areaSet_ && area == area_) return;
  area_ = area;
  areaSet_ = true;
  SDL_Rect r = WindowRect(area, m);
  SDL_SetTextInputRect(&r);
}

// Goes the opposite way to MousePixels. With an 800x600 window and a 1600x1200 drawable, an area
// at (200, 100) sized 400x40 has its top at 1200 - 140 = 1060 and becomes {100, 530, 200, 20}.
SDL_Rect SdlInput::WindowRect(const TextInputArea& a, const Metrics& m) {
  float sx = static_cast<float>(std::max(1, m.windowWidth)) /
             static_cast<float>(std::max(1, m.drawableWidth));
  float sy = static_cast<float>(std::max(1, m.windowHeight)) /
             static_cast<float>(std::max(1, m.drawableHeight));
  float top = static_cast<float>(m.drawableHeight) - (a.y + a.height);
  return SDL_Rect{static_cast<int>(a.x * sx), static_cast<int>(top * sy),
                  static_cast<int>(a.width * sx), static_cast<int>(a.height * sy)};
}

// Queues at most one PointerUp, since Translate never lets the mouse and a finger hold the primary
// pointer together. Clearing the lists makes Translate ignore real releases that still arrive
// later.
void SdlInput::ReleaseAll(InputState& input) {
  using Kind = InputEvent::Kind;
  if (mouseHeld_) input.Queue({Kind::PointerUp, mousePosition_});
  mouseHeld_ = false;
  for (const Finger& f : fingers_) {
    if (f.id == 0)
      input.Queue({Kind::PointerUp, f.position});
    else
      input.Queue({Kind::TouchUp, f.position, f.id});
  }
  fingers_.clear();
  for (KeyCode k : keysHeld_) input.Queue({Kind::KeyUp, {0, 0}, 0, k});
  keysHeld_.clear();
}

}  // namespace engine::platform
