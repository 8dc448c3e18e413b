/*
 * Feeds hand-built SDL events to the translator and checks what the engine's input reports
 * afterwards. Sending an event means one translation and one engine step, so a test reads the
 * state of a single frame; tests that need something else within a frame call the translator
 * themselves and then step. The translator remembers held pointers between calls, so the order of
 * the events matters, and each test starts with a fresh engine and translator.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/SdlInput.h"

using engine::KeyCode;
using engine::Vector2;
using engine::platform::SdlInput;

namespace {

// A high-DPI window: 640x360 in window coordinates, 1280x720 drawable pixels.
const SdlInput::Metrics kRetina{640, 360, 1280, 720};

// SDL_Event is a union, so only the member that belongs to the type is filled; a motion event
// drops the button argument.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// x and y are fractions of the window from 0 to 1, with y down, unlike the mouse's window
// coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The scancode and the modifiers stay zero, so the key is known by its sym alone and a shift state
// has to come from earlier events.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// Events are checked by what they do to an engine's input, one frame per SDL event.
class Translated : public ::testing::Test {
 protected:
  // The same size as kRetina's drawable, so translated positions fall on the engine's screen.
  engine::Engine engine_{{1280, 720}};
  SdlInput input_;
  bool Send(const SDL_Event& e) {
    bool used = input_.Translate(e, kRetina, engine_.input());
    engine_.Step();
    return used;
  }
};

TEST_F(Translated, TheLeftButtonIsThePrimaryPointerInDrawablePixelsFromTheBottom) {
  EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)));
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  // Doubled from window coordinates, then y is flipped by the last row: 10, 20 becomes 20, 40 and
  // then 719 - 40 = 679.
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(20, 719 - 40, 0));
  EXPECT_TRUE(Send(Mouse(SDL_MOUSEMOTION, 320, 180)));
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(640, 359, 0));
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_FALSE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
  EXPECT_FALSE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)))
      << "SDL's mouse copy of a touch";
  EXPECT_TRUE(Send(Mouse(SDL_MOUSEBUTTONUP, 0, 359)));
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(0, 1, 0));
}

TEST_F(Translated, TheFirstFingerIsThePrimaryPointerAndTheOthersAreTouches) {
  Send(Finger(SDL_FINGERDOWN, 70, 0, 1));
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(0, 0, 0));
  Send(Finger(SDL_FINGERDOWN, 71, 1, 0));
  ASSERT_EQ(engine::Input::touchCount(), 2);
  EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
  // The far edges map to the last pixel, 1279 and 719, not to 1280 and 720, which would lie off
  // the screen.
  EXPECT_EQ(engine::Input::GetTouch(1).position, Vector2(1279, 719));
  EXPECT_FALSE(Send(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5))) << "the finger holds the primary pointer";

  Send(Finger(SDL_FINGERUP, 70, 0.5f, 0.5f));
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  Send(Finger(SDL_FINGERDOWN, 72, 0.5f, 0.5f));
  // Finger 70's release was reported a frame ago, so 71 and 72 are left. The list keeps the order
  // in which they went down: 71 moves to index 0, and 72 follows at index 1 although its id is 0.
  ASSERT_EQ(engine::Input::touchCount(), 2);
  EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 0) << "a free primary pointer is taken again";
  Send(Finger(SDL_FINGERDOWN, 73, 0.5f, 0.5f));
  EXPECT_EQ(engine::Input::touchCount(), 3);
  // Id 1 still belongs to finger 71 and id 0 to 72, so the next one is 2.
  EXPECT_EQ(engine::Input::GetTouch(2).fingerId, 2);
  Send(Finger(SDL_FINGERMOTION, 71, 0, 0));
  EXPECT_EQ(engine::Input::GetTouch(0).position, Vector2(0, 719));
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_FALSE(Send(Finger(SDL_FINGERUP, 99, 0, 0))) << "a finger never seen";
}

TEST_F(Translated, KeysMapToKeyCodesAndRepeatsEditTextButPressNothingAnew) {
  // Several SDL keys may share one code, as Escape and Android's back button do, and a key without
  // a counterpart gives None.
  const std::pair<SDL_Keycode, KeyCode> table[] = {
      {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_KP_ENTER, KeyCode::Return},
      {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_DELETE, KeyCode::Delete},
      {SDLK_HOME, KeyCode::Home},
      {SDLK_END, KeyCode::End},
      {SDLK_F5, KeyCode::None},
  };
  for (auto [sym, code] : table)
    EXPECT_EQ(SdlInput::KeyFor(sym, SDL_SCANCODE_UNKNOWN), code) << sym;

  EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_SPACE)));
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Space));
  // A repeat counts as used but starts no new press.
  EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_SPACE, 1)));
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Space));
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Space));
  ASSERT_EQ(engine_.input().textEvents().size(), 1u) << "a held key repeats into a text field";
  EXPECT_EQ(engine_.input().textEvents()[0].key, KeyCode::Space);
  EXPECT_TRUE(Send(Key(SDL_KEYUP, SDLK_SPACE)));
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::Space));
}

TEST_F(Translated, LosingFocusReleasesWhatIsHeld) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  Send(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Send(Key(SDL_KEYDOWN, SDLK_w));
  input_.ReleaseAll(engine_.input());
  engine_.Step();
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::W));
  // The release is reported in the first step's frame; the touches have to be gone only after this
  // one.
  engine_.Step();
  EXPECT_EQ(engine::Input::touchCount(), 0);
  EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::W));
  EXPECT_TRUE(Send(Key(SDL_KEYDOWN, SDLK_w))) << "held again after the release";
}

TEST_F(Translated, TypedTextAndAnInputMethodsCompositionPassInTheOrderTheyCame) {
  SDL_Event shift = Key(SDL_KEYDOWN, SDLK_LSHIFT);
  SDL_Event left = Key(SDL_KEYDOWN, SDLK_LEFT);
  SDL_Event composing{};
  composing.type = SDL_TEXTEDITING;
  // The text is an array inside the event, so it is copied in with a bound. Start and length come
  // out as caret and selected.
  std::snprintf(composing.edit.text, sizeof composing.edit.text, "%s", "ni hao");
  composing.edit.start = 2;
  composing.edit.length = 3;
  SDL_Event committed{};
  committed.type = SDL_TEXTINPUT;
  std::snprintf(committed.text.text, sizeof committed.text.text, "%s", "你好");
  SDL_Event dropped{};
  dropped.type = SDL_TEXTEDITING;
  // All in one frame, as a fast typist's events come.
  for (const SDL_Event& e : {composing, committed, dropped, shift, left})
    EXPECT_TRUE(input_.Translate(e, kRetina, engine_.input()));
  engine_.Step();
  using TK = engine::TextEvent::Kind;
  const auto& got = engine_.input().textEvents();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].kind, TK::Composition);
  EXPECT_EQ(got[0].text, "ni hao");
  EXPECT_EQ(got[0].caret, 2);
  EXPECT_EQ(got[0].selected, 3);
  EXPECT_EQ(got[1].kind, TK::Text);
  EXPECT_EQ(got[1].text, "你好");
  EXPECT_EQ(got[2].kind, TK::Composition);
  EXPECT_EQ(got[2].text, "") << "an empty composition ends it";
  EXPECT_EQ(got[3].key, KeyCode::LeftShift);
  // The flag holds the state before the event itself, so the arrow that follows is the first to
  // see shift.
  EXPECT_FALSE(got[3].shift) << "shift was not yet held when it went down";
  EXPECT_EQ(got[4].key, KeyCode::LeftArrow);
  EXPECT_TRUE(got[4].shift);
  engine_.Step();
  EXPECT_TRUE(engine_.input().textEvents().empty()) << "each frame has its own";
}

TEST(SdlInputArea, AFieldsScreenAreaIsPlacedInWindowCoordinates) {
  // The field 100 px from the left and 20 px above the bottom of the 1280x720 drawable.
  SDL_Rect r = SdlInput::WindowRect({100, 20, 400, 60}, kRetina);
  EXPECT_EQ(r.x, 50);
  // The flip takes the rectangle's top edge, 20 + 60 = 80, from the full height of 720, since
  // edges lie between pixels; pointer positions flip by 719.
  EXPECT_EQ(r.y, (720 - 80) / 2);
  EXPECT_EQ(r.w, 200);
  EXPECT_EQ(r.h, 30);
}

}  // namespace
