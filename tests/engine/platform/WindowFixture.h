#pragma once
// An engine with a real window (1280x720) and what the tests read back from its frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/platform/GLRenderer.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/WindowApp.h"
#include "engine/render/Assets.h"

namespace windowtest {

struct Rgb {
  int r = 0, g = 0, b = 0;
  int brightness() const { return r + g + b; }
};

inline Rgb At(const engine::Texture2D& image, int x, int y) {
  size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x)) * 4;
  const auto& p = image.pixels();
  return {p[i], p[i + 1], p[i + 2]};
}

inline ::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
         << want.g << ", " << want.b << ") within " << tolerance;
}

// The pixels that pass a test, within a region: how many and their bounding box.
struct Ink {
  int count = 0;
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  double sumX = 0, sumY = 0;
  double centerX() const { return count ? sumX / count : -1; }
  double centerY() const { return count ? sumY / count : -1; }
  int width() const { return count ? maxX - minX + 1 : 0; }
  int height() const { return count ? maxY - minY + 1 : 0; }
};

inline Ink Find(const engine::Texture2D& image, const std::function<bool(Rgb)>& test, int x0 = 0,
                int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = image.width();
  if (y1 < 0) y1 = image.height();
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(y1, image.height()); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x)
      if (test(At(image, x, y))) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
        ink.sumX += x;
        ink.sumY += y;
      }
  return ink;
}

// A mouse event as SDL delivers a player's to the window: a button press or release, or a move
// with the left button held, at a point of the engine's screen (y up from the bottom row).
inline void PushMouse(uint32_t windowId, Uint32 type, engine::Vector2 at) {
  SDL_Event e{};
  e.type = type;
  int x = static_cast<int>(at.x), y = engine::Screen::height() - 1 - static_cast<int>(at.y);
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Skips the test when no window can be had here at all (no display and no xvfb-run), fails it
// when one should have been; the caller returns when the test is skipped or failed.
inline void RequireDisplay() {
  std::string why;
  if (engine::platform::WindowApp::DisplayAvailable(&why)) return;
  if (!engine::platform::VirtualDisplayInstalled()) GTEST_SKIP() << why << " (no xvfb-run)";
  FAIL() << why;
}

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RequireDisplay();
    if (IsSkipped() || HasFailure()) return;
    engine::EngineConfig config;
    config.screenWidth = 640;  // the window decides
    config.screenHeight = 480;
    engine_ = std::make_unique<engine::Engine>(config);
    window_ = std::make_unique<engine::platform::WindowApp>(*engine_);
  }
  void TearDown() override {
    window_.reset();
    engine_.reset();
  }

  // Runs a frame through the window and reads back what it shows.
  std::shared_ptr<engine::Texture2D> Frame() {
    window_->RunFrame();
    return window_->Capture();
  }

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::platform::WindowApp> window_;
};

}  // namespace windowtest
