/*
 * Runs the game frame by frame: Step applies pause changes, moves the clock, then takes input,
 * host messages, fixed steps, updates, routines, timers, late updates, rendering and scene loads
 * in that order. Destruction is deferred: requests gather in queues that FlushDestroys empties
 * between those stages. One global pointer marks the running engine, and the static Time, Screen
 * and Random calls read through it; Time and Screen fall back to defaults without one, Random
 * throws. Only the host message queue is guarded by a mutex; the rest of the state here is used
 * without a lock.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Reuse.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Shared by successive engines and only ever counted up, so a modulesKey_ value is not repeated
// when one engine follows another.
uint64_t g_modulesKeys = 0;

// A steady clock, so a change of the device's date or time cannot make a frame's length negative.
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed),
      modulesKey_(++g_modulesKeys),
      internals_(std::make_unique<Internals>()) {
  // Thrown before g_current is touched, so a refused second engine leaves the first one in place;
  // no destructor body runs for the refused one.
  if (g_current) throw std::logic_error("only one engine may exist at a time");
  g_current = this;
  lastRealSeconds_ = WallSeconds();
  internals_->objects.reserve(kSceneObjectsRoom);
  internals_->templateScene = std::make_unique<Scene>();
  internals_->templateScene->name_ = "Templates";
  internals_->templateScene->handle_ = -2;
}

// The order matters: OnDisable and OnDestroy run first, while routines, modules and Get() still
// work. Routine frames go next, then leftover objects, then modules.
Engine::~Engine() {
  // Scenes go with their callbacks, as on quitting; templates never woke.
  auto& in = *internals_;
  for (auto& s : in.scenes) {
    PooledVector<GameObject*> roots = s->rootObjects();
    for (GameObject* go : roots)
      if (Ref<GameObject>(go)) detail::DestroyImmediate(*this, go);
  }
  if (in.keptScene) {
    PooledVector<GameObject*> roots = in.keptScene->rootObjects();
    for (GameObject* go : roots)
      if (Ref<GameObject>(go)) detail::DestroyImmediate(*this, go);
  }
  for (auto& r : in.routines)
    if (r.handle) r.handle.destroy();
  in.routines.clear();
  for (GameObject* go : in.objects) {
    for (Component* c : go->components_) {
      if (auto* b = AsBehaviour(c)) b->awoken_ = false;
    }
  }
  // The loop deletes every remaining object in its own turn, so each child list is emptied before
  // its parent goes. The walk uses a copy because the live list is already cleared.
  PooledVector<GameObject*> rest = in.objects;
  in.objects.clear();
  for (GameObject* go : rest) {
    go->transform()->children_.clear();
    delete go;
  }
  // Lookups made while modules go find nothing kept of the ones gone.
  modulesKey_ = ++g_modulesKeys;
  moduleOrder_.clear();
  modules_.clear();
  // Cleared last, so that module destructors can still reach the engine through current().
  g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

Engine& Engine::Get() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

size_t Engine::liveObjectCount() const { return internals_->objects.size(); }
Scene* Engine::buildingScene() const { return internals_->building; }
const Scene& Engine::templateScene() const { return *internals_->templateScene; }

// Returns the scene that was set before, so a caller can put it back when its building is done.
Scene* Engine::SwapBuildingScene(Scene* scene) {
  return std::exchange(internals_->building, scene);
}

void Engine::AddModule(std::type_index type, std::unique_ptr<EngineModule> m) {
  modulesKey_ = ++g_modulesKeys;
  EngineModule* raw = m.get();
  auto it = modules_.find(type);
  // A module of the same type is being replaced: its raw pointer must leave the order list before
  // the assignment below destroys it.
  if (it != modules_.end()) std::erase(moduleOrder_, it->second.get());
  modules_[type] = std::move(m);
  moduleOrder_.push_back(raw);
  // Stable, so modules with equal order() run in the order they were added: adding B with order 0
  // to A (0) and C (10) gives A, B, C.
  std::stable_sort(moduleOrder_.begin(), moduleOrder_.end(),
                   [](EngineModule* a, EngineModule* b) { return a->order() < b->order(); });
}

void Engine::SetScreenSize(int width, int height) {
  config_.screenWidth = std::max(1, width);
  config_.screenHeight = std::max(1, height);
}

void Engine::UseRealClock(bool real) {
  config_.realClock = real;
  // Restarts the measurement, so time that passed under the fixed frame length is not counted into
  // the first real frame.
  lastRealSeconds_ = WallSeconds();
}

void Engine::PostHostMessage(HostMessage message) {
  std::lock_guard lock(messageMutex_);
  messages_.push_back(std::move(message));
}

size_t Engine::pendingHostMessages() const {
  std::lock_guard lock(messageMutex_);
  return messages_.size();
}

void Engine::AdvanceClock() {
  double real;
  if (config_.realClock) {
    double now = WallSeconds();
    real = now - lastRealSeconds_;
    // Moved on in paused frames too, so the length of a pause does not arrive as one long frame on
    // resuming.
    lastRealSeconds_ = now;
  } else {
    real = config_.frameSeconds;
  }
  auto& t = time_;
  t.realtime += real;
  if (applicationPaused_) {  // the game's time stands still; the host's goes on
    t.deltaTime = t.unscaledDeltaTime = 0;
    return;
  }
  t.frameCount += 1;
  float unscaled = static_cast<float>(std::min<double>(real, t.maximumDeltaTime));
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.time += static_cast<double>(unscaled) * t.timeScale;
  // Each frame closes a fifth of the gap: from 0.020 with a new delta of 0.030 it becomes 0.022.
  // The first frame has nothing to blend with and takes its delta as it is.
  t.smoothDeltaTime = t.frameCount == 1
                          ? t.deltaTime
                          : t.smoothDeltaTime + (t.deltaTime - t.smoothDeltaTime) * 0.2f;
}

void Engine::DeliverHostMessages() {
  {
    std::lock_guard lock(messageMutex_);
    if (messages_.empty()) return;
    // The previous batch is still in here; without the clear, the swap would put it back into the
    // queue to be delivered again. Messages are handled after the lock is released, so a receiver
    // may post another, which waits for the next frame.
    delivering_.clear();
    delivering_.swap(messages_);
  }
  for (auto& m : delivering_) {
    if (m.object.empty() || m.method.empty()) {
      Log::Error("host message dropped: malformed target \"" + m.object + "\"." + m.method);
      continue;
    }
    GameObject* go = GameObject::Find(m.object);
    if (!go) {
      Log::Error("host message " + m.method + " dropped: no active object named \"" + m.object +
                 "\"");
      continue;
    }
    go->SendMessage(m.method, &m.text);
  }
}

// Spends the frame's game time in equal steps and keeps the remainder. With steps of 0.02 and
// frames of 0.05, the first frame runs two steps and leaves 0.01, the next runs three.
void Engine::RunFixedSteps() {
  RunStarts();
  auto& t = time_;
  // The cap stops a long frame, or a high time scale, from piling up ever more steps.
  t.fixedAccumulator = std::min<double>(t.fixedAccumulator + t.deltaTime, t.maximumDeltaTime);
  float savedDelta = t.deltaTime;
  // The small tolerance keeps rounding error from putting off a step that is due.
  while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-9) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.inFixedStep = true;
    // Code in a fixed step reads the step's length as deltaTime; the frame's own value is restored
    // before destroys and starts run.
    t.deltaTime = t.fixedDeltaTime;
    RunList(FrameStep::FixedUpdate);
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->PhysicsStep();
    t.inFixedStep = false;
    t.deltaTime = savedDelta;
    FlushDestroys();
    RunStarts();
  }
}

void Engine::FlushDestroys() {
  auto& in = *internals_;
  if (!in.destroyLater.empty()) {
    for (auto it = in.destroyLater.begin(); it != in.destroyLater.end();) {
      if (it->dueTime <= time_.time + 1e-9) {
        // An object already marked is not queued a second time. A target that is gone resolves to
        // null, takes the other branch and is skipped when the batch is run.
        if (auto* go = dynamic_cast<GameObject*>(detail::Resolve(it->target))) {
          if (!go->destroyPending()) {
            go->destroyPending_ = true;
            in.destroyNow.push_back(it->target);
          }
        } else {
          in.destroyNow.push_back(it->target);
        }
        it = in.destroyLater.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Repeats until nothing is queued, since an OnDisable or OnDestroy may ask for further
  // destructions.
  while (!in.destroyNow.empty()) {
    // Swapped with a kept list, so that destructions asked for meanwhile go to storage that
    // is there already.
    detail::ScratchList<ObjectId> batch;
    batch->swap(in.destroyNow);
    for (ObjectId id : *batch) {
      Object* o = detail::Resolve(id);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        detail::DestroyImmediate(*this, go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        GameObject* owner = c->gameObject();
        if (auto* b = AsBehaviour(c)) {
          detail::StopRoutinesOf(*this, b);
          if (b->enabledState_) detail::DisableBehaviour(*this, b);
          if (b->awoken_) detail::Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
        }
        if (Ref<Component>(c)) {
          std::erase(owner->components_, c);
          delete c;
        }
      }
    }
  }
}

// Hooks run by index: a module made inside a hook (the first UI canvas, say) joins the list
// while it is being walked.
void Engine::Step() {
  // Before the clock, so the frame in which a pause begins already has zero delta time.
  ApplyPauseNow();
  AdvanceClock();
  input_.BeginFrame();
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->AfterInput();
  // A paused frame still draws and ends normally, but host messages, destructions and scene loads
  // stay queued until the game resumes.
  if (applicationPaused_) {
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->Render();
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->EndOfFrame();
    return;
  }
  DeliverHostMessages();
  FlushDestroys();
  RunFixedSteps();
  RunStarts();
  RunList(FrameStep::Update);
  FlushDestroys();
  RunRoutines(false);
  RunTimers();
  FlushDestroys();
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->AfterRoutines();
  RunList(FrameStep::LateUpdate);
  FlushDestroys();
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->Render();
  RunRoutines(true);
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->EndOfFrame();
  FlushDestroys();
  if (internals_->headroomDue) {
    internals_->headroomDue = false;
    pool::KeepHeadroom();
    detail::KeepSpareNames();
  }
  // Last, after the final flush, so no stage of this frame runs on a scene swapped in halfway.
  PerformSceneLoads();
}

void Engine::RunFrames(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) Step();
}

// maxFrames is what ends the loop when game time stands still, as it does while paused or at time
// scale 0.
void Engine::RunGameSeconds(double seconds, int64_t maxFrames) {
  double end = time_.time + seconds - 1e-9;
  for (int64_t i = 0; i < maxFrames && time_.time < end; ++i) Step();
}

// ---- facades ---------------------------------------------------------------------------------

namespace {
// With no engine, reads and writes go to one lasting fallback; values set there are not carried
// into an engine made later.
TimeState& T() {
  static TimeState fallback;
  return g_current ? g_current->time() : fallback;
}
}  // namespace

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return T().smoothDeltaTime; }
double Time::time() { return T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::realtimeSinceStartup() { return T().realtime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.f, scale); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
int64_t Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
int Time::vSyncCount() { return T().vSyncCount; }
void Time::SetVSyncCount(int count) { T().vSyncCount = count; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }

int Screen::width() { return g_current ? g_current->screenWidth() : 1280; }
int Screen::height() { return g_current ? g_current->screenHeight() : 720; }

namespace {
Screen::Insets g_safeAreaInsets;
}

Screen::Insets Screen::safeAreaInsets() { return g_safeAreaInsets; }

void Screen::SetSafeAreaInsets(Insets insets) {
  insets.left = std::max(0, insets.left);
  insets.top = std::max(0, insets.top);
  insets.right = std::max(0, insets.right);
  insets.bottom = std::max(0, insets.bottom);
  g_safeAreaInsets = insets;
}

// Takes exactly four non-negative whole numbers without spaces, such as "0,44,0,34". "1,2,3" fails
// for want of a third comma; in "1,2,3,4,5" the last part is "4,5", which does not parse to its
// end.
std::optional<Screen::Insets> Screen::ParseInsets(std::string_view text) {
  int values[4];
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, comma);
    const auto r = std::from_chars(part.data(), part.data() + part.size(), values[i]);
    if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size() || values[i] < 0)
      return std::nullopt;
    // After the last part comma + 1 lies past the end, and remove_prefix must not be given more
    // than the size.
    text.remove_prefix(std::min(text.size(), comma + 1));
  }
  return Insets{values[0], values[1], values[2], values[3]};
}

// The second value is the bottom inset, so the area is measured from the lower edge: 1920 by 1080
// with top 40 and bottom 20 gives 0, 20, 1920, 1020. Insets that leave less than one pixel are
// ignored.
Screen::Area Screen::safeArea() {
  const float w = static_cast<float>(width()), h = static_cast<float>(height());
  const Insets& in = g_safeAreaInsets;
  const float safeW = w - static_cast<float>(in.left + in.right);
  const float safeH = h - static_cast<float>(in.top + in.bottom);
  if (safeW < 1 || safeH < 1) return {0, 0, w, h};
  return {static_cast<float>(in.left), static_cast<float>(in.bottom), safeW, safeH};
}

int Random::Range(int min, int max) { return Engine::Get().random().Range(min, max); }
float Random::Range(float min, float max) { return Engine::Get().random().Range(min, max); }
float Random::value() { return Engine::Get().random().Range(0.f, 1.f); }
void Random::InitState(uint64_t seed) { Engine::Get().random().Seed(seed); }

// max is excluded: from -2 to 3 the span is 5 and the results are -2 to 2. An empty or reversed
// range returns min without using up a draw.
int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  // Subtracted in 64 bits, because the distance between two ints can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  // limit is a multiple of span. For a span of 10 it ends six below 2^64, and those six top values
  // are drawn again; kept, they would favour remainders 0 to 5.
  uint64_t r;
  do r = engine_();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float RandomSource::Range(float min, float max) {
  // The top 53 bits fit a double exactly, and dividing by the largest such value makes both 0 and
  // 1 possible, so unlike the int version max can come out.
  double u = static_cast<double>(engine_() >> 11) / static_cast<double>((1ull << 53) - 1);
  return static_cast<float>(min + (max - min) * u);
}

}  // namespace engine
