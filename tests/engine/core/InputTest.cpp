/*
 * Checks how queued input events become the state that the static Input queries report, and how
 * Screen turns inset settings into a safe area. Each input test builds its own Engine, queues
 * events and reads the queries only after the next Step. A press or release shows for a single
 * frame, while the held state lasts from the one to the other.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;
using Kind = engine::InputEvent::Kind;

namespace {

TEST(Input, ThePrimaryPointerDrivesTheMouseStateAndTheFirstTouch) {
  engine::Engine engine;
  auto& in = engine.input();
  in.Queue({Kind::PointerDown, {100, 50}});
  engine.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(100, 50));

  // Nothing is queued for this frame: the press is over, the button is still held, and the unmoved
  // touch turns Stationary.
  engine.Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  in.Queue({Kind::PointerMove, {160, 50}});
  engine.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the new position less the last one: 160 - 100 = 60 across, 50 - 50 = 0 up.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, engine::Vector2(60, 0));
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(160, 50, 0));

  in.Queue({Kind::PointerUp, {160, 50}});
  engine.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // A touch stays listed for the frame in which it ends, so that Ended can be seen; the following
  // Step drops it.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  engine.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, KeysAreHeldUntilReleasedAndPressedForOneFrame) {
  engine::Engine engine;
  auto& in = engine.input();
  InputEvent down{Kind::KeyDown};
  down.key = engine::KeyCodeFromName("escape");
  ASSERT_EQ(down.key, engine::KeyCode::Escape);
  in.Queue(down);
  engine.Step();
  EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(engine::KeyCode::Escape));
  engine.Step();
  EXPECT_FALSE(Input::GetKeyDown(engine::KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(engine::KeyCode::Escape));
  InputEvent up = down;
  up.kind = Kind::KeyUp;
  in.Queue(up);
  engine.Step();
  EXPECT_TRUE(Input::GetKeyUp(engine::KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(engine::KeyCode::Escape));
  EXPECT_EQ(engine::KeyCodeFromName("t"), engine::KeyCode::T);
  EXPECT_EQ(engine::KeyCodeFromName("nonsense"), engine::KeyCode::None);
}

}  // namespace

namespace {

TEST(Screen, TheSafeAreaIsTheScreenLessItsInsetsAndASettingReadsAsFourPixelCounts) {
  engine::Engine engine;
  engine.SetScreenSize(2400, 1080);
  const struct {
    const char* text;
    // Optional, so that a refused text (nullopt) differs from four valid zeros (Insets{}).
    std::optional<engine::Screen::Insets> insets;
  } cases[] = {
      {"132,0,48,42", engine::Screen::Insets{132, 0, 48, 42}},
      {"0,0,0,0", engine::Screen::Insets{}},
      {"1,2,3", std::nullopt},
      {"1,2,3,4,5", std::nullopt},
      {"1,,3,4", std::nullopt},
      {"-1,0,0,0", std::nullopt},
      {"a,b,c,d", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::Screen::ParseInsets(c.text), c.insets) << c.text;

  // The order is left, top, right, bottom: x starts at 132, the width is 2400 - 132 - 48 = 2220
  // and the height 1080 - 0 - 42 = 1038.
  engine::Screen::SetSafeAreaInsets({132, 0, 48, 42});
  const engine::Screen::Area a = engine::Screen::safeArea();
  EXPECT_EQ(a.x, 132);
  EXPECT_EQ(a.y, 42) << "the bottom inset lifts the area: origin bottom-left";
  EXPECT_EQ(a.width, 2400 - 132 - 48);
  EXPECT_EQ(a.height, 1080 - 42);
  // Insets that would leave nothing are not a safe area.
  engine::Screen::SetSafeAreaInsets({1200, 0, 1200, 0});
  // 1200 + 1200 uses up all 2400 pixels, so the full width is reported instead of 0.
  EXPECT_EQ(engine::Screen::safeArea().width, 2400);
  engine::Screen::SetSafeAreaInsets({});
}

}  // namespace
