#pragma once
// The engine: every scene object, the loaded scenes, the frame clock, input, the random source and
// the services (EngineModule) that take part in the frame. Step() runs one frame in a fixed order
// (engine/README.md). One engine at a time, driven from the main thread; host messages alone may be
// posted from other threads, and wait for the next frame. Making a second engine, or reaching the
// engine when there is none, throws std::logic_error; what goes wrong inside a frame is logged and
// the frame goes on.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class GameObject;
class Behaviour;
class Component;
class Transform;
enum class FrameStep : uint8_t;

struct EngineConfig {
  int screenWidth = 1280;
  int screenHeight = 720;
  // Length of a frame of the virtual clock; real time is used when realClock is set.
  double frameSeconds = 1.0 / 60.0;
  bool realClock = false;
  uint64_t seed = 1;
};

// A service that takes part in the frame: physics, animation, UI events, rendering ...
// Each hook runs at its place in the frame order.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void AfterInput() {}     // UI pointer events
  virtual void PhysicsStep() {}    // after the behaviours' fixed steps
  virtual void AfterRoutines() {}  // animation sampling, network polling
  virtual void Render() {}
  virtual void EndOfFrame() {}
  // The host covered the game (true) or gave it back (false); heard before the behaviours.
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The phone sent the game to the background (true) or brought it back.
  virtual void OnBackground(bool /*background*/) {}
  // An object is about to be destroyed or to leave its scene (modules drop what they hold).
  virtual void OnObjectDestroyed(GameObject&) {}
  // Lower runs first within a hook.
  virtual int order() const { return 0; }
};

// A message from the host application to a named scene object, delivered between frames.
struct HostMessage {
  std::string object;
  std::string method;
  std::string text;
};

// The engine: scene objects, their lifecycle, the frame loop and its clock. One at a time;
// the static facades (Time, Input, SceneManager ...) reach the current one.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();
  static Engine& Get();

  // One frame in the documented order: input, host messages, fixed steps with physics,
  // updates, routines and timed calls, late updates, render, end-of-frame routines,
  // deferred destruction, scene loads.
  void Step();
  void RunFrames(int64_t frames);
  // Runs frames until game time has advanced by the given seconds (at most maxFrames).
  void RunGameSeconds(double seconds, int64_t maxFrames = 10'000'000);

  const EngineConfig& config() const { return config_; }
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  RandomSource& random() { return random_; }
  void SetScreenSize(int width, int height);
  int screenWidth() const { return config_.screenWidth; }
  int screenHeight() const { return config_.screenHeight; }
  // For the window build: the clock then reads real time.
  void UseRealClock(bool real);

  // The application asked to end (the host's quit, a window close); the main loop stops.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // The host covers the game (a full-screen ad, another activity) and pauses it, as a phone
  // pauses the game's activity. From the next frame on every module and every active behaviour
  // is told (OnApplicationPause), and until it comes back the game's time stands still: a frame
  // then only reads input, runs the modules' pointer events, renders and runs the modules' end of
  // frame, which is where the host's own covers live. Host messages wait for the game.
  void SetApplicationPaused(bool paused) {
    covered_ = paused;
    pauseRequested_ = covered_ || background_;
  }
  bool applicationPaused() const { return applicationPaused_; }
  // The phone sends the game to the background (the player went home, a call came in) or
  // brings it back; the game may be ended there without warning. It pauses as for a cover, and
  // stays paused while a cover or the background lasts; the modules hear it too (the audio
  // falls silent).
  void SetInBackground(bool background) {
    background_ = background;
    pauseRequested_ = covered_ || background_;
  }
  bool inBackground() const { return background_; }
  // Applies a requested pause or background now rather than at the next frame: the window
  // layer's, before the phone stops calling the game.
  void ApplyPauseNow();

  // Host messages may be posted from any thread; they are delivered on the main thread.
  void PostHostMessage(HostMessage message);
  size_t pendingHostMessages() const;

  template <class T>
  T& module() {
    if (T* found = findModule<T>()) return *found;
    auto m = std::make_unique<T>();
    T& ref = *m;
    AddModule(std::type_index(typeid(T)), std::move(m));
    return ref;
  }
  template <class T>
  T* findModule() {
    // The last answer for this class, while the engine and its set of modules are the ones it
    // was found in: queries reach their module many times a frame.
    static thread_local struct {
      uint64_t modules = 0;
      T* module = nullptr;
    } last;
    if (last.modules == modulesKey_) return last.module;
    auto it = modules_.find(std::type_index(typeid(T)));
    last.modules = modulesKey_;
    last.module = it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
    return last.module;
  }
  template <class T>
  void SetModule(std::unique_ptr<T> m) {
    AddModule(std::type_index(typeid(T)), std::move(m));
  }

  // Every object of the loaded scenes (kept objects included), inactive ones too, in
  // hierarchy order.
  std::vector<GameObject*> AllSceneObjects() const;
  size_t liveObjectCount() const;

  // Scene being assembled (objects made now wait with their Awake until it is complete).
  Scene* buildingScene() const;
  // The scene templates are built into: never loaded, never updated (for services that make
  // ready what copies of the templates will need).
  const Scene& templateScene() const;
  // Runs fn with new objects going to the given scene, their Awake held back until the
  // caller wakes them (used by scene builders and templates).
  template <class Fn>
  void BuildInto(Scene* scene, Fn&& fn) {
    Scene* saved = SwapBuildingScene(scene);
    try {
      fn();
    } catch (...) {
      SwapBuildingScene(saved);
      throw;
    }
    SwapBuildingScene(saved);
  }
  // Modules in hook order.
  const std::vector<EngineModule*>& modules() const { return moduleOrder_; }

  // ---- used by the core's own classes ----
  struct Internals;
  Internals& internals() { return *internals_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class SceneManager;
  friend struct Internals;
  void AddModule(std::type_index type, std::unique_ptr<EngineModule> m);
  // Sets the scene being built; returns the one that was.
  Scene* SwapBuildingScene(Scene* scene);
  void AdvanceClock();
  void ApplyApplicationPause();
  void DeliverHostMessages();
  void RunFixedSteps();
  void RunStarts();
  void RunList(FrameStep step);
  void RunRoutines(bool endOfFrame);
  void RunTimers();
  void FlushDestroys();
  void PerformSceneLoads();

  EngineConfig config_;
  TimeState time_;
  InputState input_;
  RandomSource random_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
  // Names this engine's set of modules: new for every engine and every change of the set.
  uint64_t modulesKey_;
  std::vector<EngineModule*> moduleOrder_;
  mutable std::mutex messageMutex_;
  std::vector<HostMessage> messages_;
  std::vector<HostMessage> delivering_;
  std::unique_ptr<Internals> internals_;
  double lastRealSeconds_ = 0;
  bool quitRequested_ = false;
  bool pauseRequested_ = false;
  bool covered_ = false, background_ = false, backgroundApplied_ = false;
  bool applicationPaused_ = false;
};

}  // namespace engine
