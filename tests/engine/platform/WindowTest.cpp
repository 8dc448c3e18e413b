/*
 * Drives a real window through SDL and checks what the engine makes of it. Hand-built events go
 * onto SDL's queue, a frame is run so that the window picks them up, and the tests then read the
 * engine's Input and Screen or the pixels of the frame. Events carry the window's id and count y
 * from the top, while the engine counts it from the bottom. The last test uses no fixture: it
 * takes the display variables out of the environment and checks how opening a window fails.
 */
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "WindowFixture.h"
#include "engine/core/Input.h"
#include "engine/platform/Screenshot.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace {

using windowtest::At;
using windowtest::Rgb;

class Window : public windowtest::WindowFixture {
 protected:
  // SDL copies the event into its queue, so a local may be passed. SDL_PushEvent returns 1 when
  // the event was queued, 0 when a filter dropped it and a negative value on error. A failed
  // ASSERT here leaves this helper but not the test that called it.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  // x and y are SDL window coordinates, with y counted from the top row.
  void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window_->windowId();
    // SDL gives mouse events it makes up from touches the id SDL_TOUCH_MOUSEID; 0 keeps this one
    // apart from those.
    e.button.which = 0;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
};

TEST_F(Window, OpensAGles3ContextAndTheEngineScreenIsTheDrawable) {
  // rfind with position 0 can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(window_->glVersion().rfind("OpenGL ES 3", 0), 0u) << window_->glVersion();
  EXPECT_EQ(window_->drawableWidth(), 1280);
  EXPECT_EQ(window_->drawableHeight(), 720);
  // The fixture configures 640x480, so these values show that the window's drawable replaced the
  // configured size.
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_EQ(engine::Screen::height(), 720);
  // Compares addresses: the render system must draw with the window's own renderer object.
  EXPECT_EQ(&engine_->module<engine::RenderSystem>().renderer(), &window_->renderer());
  EXPECT_TRUE(engine_->config().realClock);
}

TEST_F(Window, AClickThroughSdlReachesTheEngineWithYFromTheBottom) {
  window_->RunFrame();
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  window_->RunFrame();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(engine::Input::GetMouseButton(0));
  // The bottom row is 0 and the top one 719, so SDL's row 200 becomes 719 - 200 = 519.
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(100, 719 - 200, 0));
  // A mouse press is also reported as a touch at the same place.
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).position, engine::Vector2(100, 519));

  // Row 700 from the top becomes 719 - 700 = 19. The right button's press follows in the same
  // frame and must not move the pointer to (5, 714).
  PushMouse(SDL_MOUSEBUTTONUP, 110, 700);
  PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // not the primary pointer
  window_->RunFrame();
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vector3(110, 19, 0));
  window_->RunFrame();
  EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
}

TEST_F(Window, FingersAndKeysThroughSdl) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.touchId = 1;
  down.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window from its top left. They are scaled by
  // 1279 and 719, the last pixel's coordinates: x is 0.25 * 1279 = 319.75, and y is (1 - 0.75) *
  // 719 = 179.75.
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.75f;
  Push(down);
  SDL_Event second = down;
  second.tfinger.fingerId = 8;
  // The top right corner in SDL's terms, which the engine must report as (1279, 719).
  second.tfinger.x = 1;
  second.tfinger.y = 0;
  Push(second);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = window_->windowId();
  key.key.keysym.sym = SDLK_LEFT;
  key.key.keysym.scancode = SDL_SCANCODE_LEFT;
  Push(key);
  window_->RunFrame();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0)) << "the first finger is the primary pointer";
  ASSERT_EQ(engine::Input::touchCount(), 2);
  // SDL's ids 7 and 8 become 0 and 1, in the order the fingers went down.
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
  EXPECT_NEAR(engine::Input::GetTouch(0).position.x, 0.25f * 1279, 0.01f);
  EXPECT_NEAR(engine::Input::GetTouch(0).position.y, 0.25f * 719, 0.01f);
  EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(engine::Input::GetTouch(1).position, engine::Vector2(1279, 719));
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::LeftArrow));
}

TEST_F(Window, ClosingTheWindowAsksTheGameToQuit) {
  EXPECT_TRUE(window_->RunFrame());
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window_->windowId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);
  EXPECT_FALSE(window_->RunFrame());
  EXPECT_TRUE(engine_->quitRequested());
  // Read after the quit was asked for, so a frame drawn by Run() would show as a difference.
  int64_t frames = engine::Time::frameCount();
  window_->Run();  // returns at once
  EXPECT_EQ(engine::Time::frameCount(), frames);
}

TEST_F(Window, ResizingChangesTheEngineScreen) {
  SDL_Window* w = SDL_GetWindowFromID(window_->windowId());
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 800, 600);
  // The new size may arrive from the window system some time after the call, so events are pumped
  // for about a second at most (200 waits of 5 ms) until it does.
  for (int i = 0; i < 200 && engine::Screen::width() != 800; ++i) {
    SDL_Delay(5);
    window_->PumpEvents();
  }
  EXPECT_EQ(engine::Screen::width(), 800);
  EXPECT_EQ(engine::Screen::height(), 600);
  auto camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->SetBackgroundColor(engine::Color::Red());
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  std::shared_ptr<engine::Texture2D> frame = Frame();
  ASSERT_EQ(frame->width(), 800);
  EXPECT_TRUE(windowtest::Near(At(*frame, 799, 599), {255, 0, 0}, 1))
      << "the view fills the new size";
}

TEST_F(Window, ScreenshotWritesTheFrameAsPng) {
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  // In 8 bits this is 0.2 * 255 = 51, 0.6 * 255 = 153 and 255, the colour expected below.
  camera->SetBackgroundColor({0.2f, 0.6f, 1.0f, 1});
  window_->RunFrame();
  // The process id keeps test runs going on at the same time from writing to one file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("lanerunner-shot-" + std::to_string(getpid()) + ".png"))
                         .string();
  std::string error;
  ASSERT_TRUE(window_->SaveScreenshot(path, &error)) << error;
  std::shared_ptr<engine::Texture2D> saved = engine::platform::LoadImage(path, &error);
  // Removed before the checks, so that a failing one does not leave the file behind.
  std::remove(path.c_str());
  ASSERT_NE(saved, nullptr) << error;
  std::shared_ptr<engine::Texture2D> frame = window_->Capture();
  ASSERT_EQ(saved->width(), 1280);
  ASSERT_EQ(saved->height(), 720);
  EXPECT_EQ(saved->pixels(), frame->pixels()) << "rows keep their order";
  EXPECT_TRUE(windowtest::Near(At(*saved, 0, 0), {51, 153, 255}, 1));

  EXPECT_FALSE(window_->SaveScreenshot("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

TEST(WindowWithoutDisplay, FailsWithAClearMessage) {
  const char* saved = std::getenv("DISPLAY");
  // Copied before unsetenv, which may make the pointer from getenv invalid.
  std::string display = saved ? saved : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string why;
  bool available = engine::platform::WindowApp::DisplayAvailable(&why);
  engine::Engine engine;
  std::string thrown;
  try {
    engine::platform::WindowApp window(engine);
  } catch (const engine::platform::WindowError& e) {
    thrown = e.what();
  }
  // Put back ahead of the checks, for tests that run later in this process.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  EXPECT_FALSE(available);
  EXPECT_NE(why.find("no display"), std::string::npos) << why;
  EXPECT_NE(thrown.find("no display"), std::string::npos) << thrown;
  // The constructor that threw must not leave its renderer installed in the engine.
  EXPECT_TRUE(engine.module<engine::RenderSystem>().headless());
}

}  // namespace
