#include "engine/platform/WindowApp.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/GLRenderer.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/UIRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/InputField.h"

namespace engine::platform {

namespace {

// These SDL drivers start successfully without showing anything on a screen, so a successful init
// alone does not prove there is a display.
bool IsVirtualDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// A variable that is set but empty counts as no display.
bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// Starts SDL's video; throws WindowError when there is no display to show a window on.
void InitVideo() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Long compositions of an input method arrive whole rather than cut at 32 bytes.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Without XDG_RUNTIME_DIR no Wayland compositor can be reached (unless WAYLAND_DISPLAY names
  // its socket's whole path), and libwayland says so on stderr itself at every try: SDL tries
  // its other drivers only.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!asked && !std::getenv("XDG_RUNTIME_DIR") && !(wayland && wayland[0] == '/')) {
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
      if (const char* name = SDL_GetVideoDriver(i); name && std::strcmp(name, "wayland") != 0)
        others += (others.empty() ? "" : ",") + std::string(name);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
  }
  std::string error;
  // A display server may turn a connection away for a moment (Xvfb does when clients come
  // and go quickly); SDL then falls back to a virtual driver, so such an answer is tried again.
  for (int attempt = 0; attempt < 25; ++attempt) {
    if (attempt > 0) SDL_Delay(static_cast<Uint32>(std::min(100, 10 * attempt)));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("no display available: ") + SDL_GetError();
      if (!DisplayNamed()) break;
      continue;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!IsVirtualDriver(driver) || (asked && std::strcmp(asked, driver) == 0)) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = std::string("no display available (SDL found only its \"") + driver +
            "\" video driver): set DISPLAY or WAYLAND_DISPLAY, or run under xvfb-run";
    if (!DisplayNamed()) break;
  }
  throw WindowError(error);
}

}  // namespace

struct WindowApp::Impl {
  Engine& engine;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GLRenderer> renderer;
  SdlInput input;
  FramePacer pacer;
  int appliedVSync = -1;
  bool swapIntervalHonoured = false;
  int refreshRate = 60;
  int drawableW = 0, drawableH = 0;
  bool imageReady = false;
  int frameRate = -1;   // >= 0: the pace asked for, over the game's settings
  bool closed = false;  // the window was closed
#ifdef __EMSCRIPTEN__
  FramePacer::Clock::time_point due{};  // the browser's calls before it skip the frame
#endif

  explicit Impl(Engine& e) : engine(e) {}

  // Keeps the last usable size while the window is minimised, and tells the engine only about real
  // changes.
  void UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;  // minimised
    if (w != drawableW || h != drawableH) {
      drawableW = w;
      drawableH = h;
      engine.SetScreenSize(w, h);
    }
  }

  // Window size is in screen coordinates and drawable size in pixels. On a high-DPI display a
  // 640x360 window may have a 1280x720 drawable, so input needs both to convert positions.
  SdlInput::Metrics Metrics() const {
    SdlInput::Metrics m;
    SDL_GetWindowSize(window, &m.windowWidth, &m.windowHeight);
    m.drawableWidth = drawableW;
    m.drawableHeight = drawableH;
    return m;
  }

  // The vertical sync in force: none when a pace is asked for, which the pacer keeps itself.
  int VSync() const { return frameRate >= 0 ? 0 : Time::vSyncCount(); }

  void ApplySwapInterval() {
    int vsync = VSync();
    if (vsync == appliedVSync) return;
    appliedVSync = vsync;
    swapIntervalHonoured =
        SDL_GL_SetSwapInterval(vsync > 0 ? std::min(vsync, 4) : 0) == 0 && vsync > 0;
  }

  // SDL's pending events; with `takeInput` false what a person does goes nowhere.
  void Pump(bool takeInput) {
    UpdateSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          Close();
          break;
        // A phone sends the game to the background without warning and may end it there: the
        // behaviours hear the pause and the settings are made durable before the event returns,
        // as the phone stops the game's loop once it has. The audio and the game's time stand
        // still until it comes back.
        case SDL_APP_WILLENTERBACKGROUND:
          input.ReleaseAll(engine.input());
          engine.SetInBackground(true);
          engine.ApplyPauseNow();
          PlayerPrefs::Save();
          Log::Info("window: in the background; the settings are saved");
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          engine.SetInBackground(false);
          Log::Info("window: back in the foreground");
          break;
        case SDL_APP_TERMINATING:
          PlayerPrefs::Save();
          Close();
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) Close();
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              e.window.event == SDL_WINDOWEVENT_RESIZED)
            UpdateSize();
          if (takeInput && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            input.ReleaseAll(engine.input());
          break;
        default:
          if (takeInput) input.Translate(e, Metrics(), engine.input());
          break;
      }
    }
    if (takeInput) input.SyncTextInput(engine.input(), Metrics());
  }

  void Close() {
    closed = true;
    engine.RequestQuit();
  }

  // The step, which draws; the present, which also lets the driver finish the frame's work
  // and free what it held for it; then the wait the pace asks for.
  void StepAndPresent() {
    ApplySwapInterval();
    SDL_GL_MakeCurrent(window, context);
    engine.Step();
    SDL_GL_SwapWindow(window);
    FramePacer::Settings settings{frameRate >= 0 ? frameRate : Time::targetFrameRate(), VSync(),
                                  swapIntervalHonoured, refreshRate};
    auto interval = FramePacer::Interval(settings);
    auto now = FramePacer::Clock::now();
    auto next = pacer.Next(now, interval);
#ifdef __EMSCRIPTEN__  // a page must not block
    due = next;
#else
    if (next > now) std::this_thread::sleep_until(next);
#endif
  }
};

// Probes by starting video and stopping it again. The reason is written only when the answer is
// false, and why may be null.
bool WindowApp::DisplayAvailable(std::string* why) {
  try {
    InitVideo();
  } catch (const WindowError& e) {
    if (why) *why = e.what();
    return false;
  }
  bool ok = SDL_GetNumVideoDisplays() > 0;
  if (!ok && why) *why = std::string("no display available: ") + SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return ok;
}

WindowApp::WindowApp(Engine& engine, WindowOptions options)
    : impl_(std::make_unique<Impl>(engine)) {
  InitVideo();
  Impl& s = *impl_;
  auto fail = [&](const std::string& what) {
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError(what);
  };
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, flags);
  if (!s.window) fail(std::string("cannot open a window: ") + SDL_GetError());
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) fail(std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(s.window, s.context);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0)
    fail(std::string("the driver gave no OpenGL ES 3 context (got ") +
         (version ? version : "none") + ")");
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(s.window), &mode) == 0 &&
      mode.refresh_rate > 0)
    s.refreshRate = mode.refresh_rate;
  try {
    s.renderer = std::make_unique<GLRenderer>();
  } catch (const std::exception& e) {
    fail(e.what());
  }
  s.imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  // A desktop stands in for a phone's notch and rounded corners with a setting.
  if (const char* insets = std::getenv("LANERUNNER_SAFE_AREA"); insets && *insets) {
    if (auto parsed = Screen::ParseInsets(insets)) {
      Screen::SetSafeAreaInsets(*parsed);
    } else {
      Log::Warning(std::string("LANERUNNER_SAFE_AREA: expected the pixels lost at the left, top, "
                               "right and bottom as L,T,R,B (such as 88,0,88,24), got \"") +
                   insets + "\"; the whole screen is used");
    }
  }
  s.UpdateSize();
  s.ApplySwapInterval();
  engine.module<RenderSystem>().SetRenderer(s.renderer.get());
  engine.UseRealClock(true);
  // Input fields measure their text as it is drawn, and copy and paste through the system.
  ui::SetLineMeasure(
      [r = s.renderer.get()](const std::string& utf8, const Text& style, float pixelSize) {
        return r->ui().text().MeasureLine(utf8, style.font().get(), style.fontStyle(), pixelSize);
      });
  Clipboard::SetBackend(
      [] {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
      },
      [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
  Log::Info(std::string("window ") + std::to_string(s.drawableW) + "x" +
            std::to_string(s.drawableH) + " on " + version + " (" +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")");
}

WindowApp::~WindowApp() {
  Impl& s = *impl_;
  // RenderSystem may already be gone or use another renderer; only this window's own renderer is
  // taken back.
  if (auto* rs = s.engine.findModule<RenderSystem>(); rs && &rs->renderer() == s.renderer.get())
    rs->SetRenderer(nullptr);
  ui::SetLineMeasure(nullptr);
  Clipboard::SetBackend(nullptr, nullptr);
  // The renderer's GL objects can be deleted only while their context exists and is current, so
  // this and the reset come before the context is deleted.
  SDL_GL_MakeCurrent(s.window, s.context);
  s.renderer.reset();
  if (s.imageReady) IMG_Quit();
  SDL_GL_DeleteContext(s.context);
  SDL_DestroyWindow(s.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowApp::PumpEvents() { impl_->Pump(true); }

bool WindowApp::RunFrame(bool input) {
  Impl& s = *impl_;
#ifdef __EMSCRIPTEN__
  // The browser calls at the display's rate (120 Hz on some phones): a call before the frame
  // rate settings' next frame waits for the next call, as the desktop sleeps until then.
  if (FramePacer::Clock::now() + std::chrono::milliseconds(2) < s.due)
    return !s.engine.quitRequested();
#endif
  if (input) s.Pump(true);
  if (s.engine.quitRequested()) return false;
  s.StepAndPresent();
  return !s.engine.quitRequested();
}

bool WindowApp::RunScriptedFrame() {
  Impl& s = *impl_;
  s.Pump(false);
  if (s.closed) return false;
  s.StepAndPresent();
  return !s.closed;
}

void WindowApp::SetFrameRate(int framesPerSecond) {
  impl_->frameRate = std::max(-1, framesPerSecond);
}
int WindowApp::frameRate() const { return impl_->frameRate; }

#ifdef __EMSCRIPTEN__
void WindowApp::Run(int64_t maxFrames) {
  // The browser calls one frame per animation frame once this has returned; the window and
  // its engine stay for the page's life. The page hears of the end through Module.onGameQuit.
  struct Loop {
    WindowApp* window;
    int64_t left;
  };
  static Loop loop;
  loop = {this, maxFrames};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* l = static_cast<Loop*>(arg);
        if (l->left == 0 || !l->window->RunFrame()) {
          emscripten_cancel_main_loop();
          EM_ASM({
            if (Module.onGameQuit) Module.onGameQuit();
          });
          return;
        }
        if (l->left > 0) --l->left;
      },
      &loop, 0, false);
}
#else
void WindowApp::Run(int64_t maxFrames) {
  for (int64_t i = 0; maxFrames < 0 || i < maxFrames; ++i)
    if (!RunFrame()) break;
}
#endif

bool WindowApp::PushLifecycle(bool toBackground) {
  const Uint32 away[] = {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND};
  const Uint32 back[] = {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND};
  for (Uint32 type : toBackground ? away : back) {
    SDL_Event e{};
    e.type = type;
    if (SDL_PushEvent(&e) != 1) return false;
  }
  return true;
}

std::shared_ptr<Texture2D> WindowApp::Capture() {
  // Reading pixels back needs this window's context current.
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  return impl_->engine.module<RenderSystem>().Capture();
}

bool WindowApp::SaveScreenshot(const std::string& path, std::string* error) {
  std::shared_ptr<Texture2D> image = Capture();
  if (!image) {
    if (error) *error = "the renderer has no pixels to save";
    return false;
  }
  return SavePng(*image, path, error);
}

GLRenderer& WindowApp::renderer() { return *impl_->renderer; }
int WindowApp::drawableWidth() const { return impl_->drawableW; }
int WindowApp::drawableHeight() const { return impl_->drawableH; }
uint32_t WindowApp::windowId() const { return SDL_GetWindowID(impl_->window); }
// Needs a current GL context, as glGetString has no string to return without one.
std::string WindowApp::glVersion() const {
  return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}
std::string WindowApp::glRenderer() const {
  return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

}  // namespace engine::platform
