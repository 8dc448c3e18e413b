#pragma once
// The game's window: SDL2 with an OpenGL ES 3 context, the GPU renderer, SDL's input and sound fed
// to the engine, and the paced frame loop that steps the engine. Main thread only. No display, no
// GLES 3 context or no font throws WindowError, and the caller may go on headless.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/Assets.h"

namespace engine {
class Engine;
}

namespace engine::platform {

class GLRenderer;

// No window could be had: no display, no OpenGL ES 3 context, no UI font. The message says
// which; the caller may go on headless.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "lanerunner";
  int width = 1280, height = 720;  // window size before any high-DPI scaling
  bool resizable = true;
};

// The game's window: an SDL2 window with an OpenGL ES 3.0 context, the GPU renderer plugged
// into the engine's RenderSystem, SDL's input fed to the engine, and the frame loop paced by
// Time::targetFrameRate and Time::vSyncCount. The engine's screen size is the drawable size in
// pixels (larger than the window's size on high-DPI screens).
//
// The engine must outlive the window. Making the window switches the engine to the real clock.
class WindowApp {
 public:
  // Throws WindowError.
  explicit WindowApp(Engine& engine, WindowOptions options = {});
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Whether a window could be opened here, without opening one; *why says why not. A virtual
  // SDL driver ("offscreen", "dummy") counts only when SDL_VIDEODRIVER asks for it.
  static bool DisplayAvailable(std::string* why = nullptr);

  // Moves SDL's pending events into the engine (input, resizes, close = RequestQuit).
  void PumpEvents();
  // One frame: events, Engine::Step (which draws), present, then the wait the frame rate
  // settings ask for. False once the game asked to quit.
  // With `input` false the window's events wait for the next frame (a recording starts after
  // the frame that loads the first scene, as its playback does).
  bool RunFrame(bool input = true);
  // A frame of a scenario, which plays in the window as it does headless: the window's events
  // are handled but what a person does in it goes nowhere, then the step, the present and the
  // wait. The game's own wish to quit (the host's exit) does not stop it, as it does not
  // headless; false, with no step, once the window was closed.
  bool RunScriptedFrame();
  // Frames until the game asks to quit, or maxFrames of them when maxFrames >= 0. In a web page
  // it returns at once and the browser runs the frames, one per animation frame.
  void Run(int64_t maxFrames = -1);
  // Paces frames at this rate whatever the game asks (its target frame rate and vertical
  // sync), so that frames of the virtual clock come at its own rate; 0: as fast as they can be
  // drawn. A negative rate gives the pacing back to the game's settings (the default).
  void SetFrameRate(int framesPerSecond);
  int frameRate() const;

  // Queues what a phone sends when it sends the game to the background (will enter, did enter)
  // or brings it back (will enter, did enter the foreground); the next frame's events take them.
  // False when SDL's queue refused them.
  static bool PushLifecycle(bool toBackground);

  // Draws the current state again and writes it as a PNG. False (reason in *error) on failure.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
  // Draws the current state again and reads it back (rows bottom to top).
  std::shared_ptr<Texture2D> Capture();

  GLRenderer& renderer();
  int drawableWidth() const;
  int drawableHeight() const;
  // SDL's id of the window (for events a test pushes).
  uint32_t windowId() const;
  // GL_VERSION and GL_RENDERER of the context.
  std::string glVersion() const;
  std::string glRenderer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::platform
