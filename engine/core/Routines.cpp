/*
 * Drives the engine's list of started coroutines. StartRoutine appends an entry and runs its first
 * step on the spot; RunRoutines later checks each entry's wait and resumes those that are due.
 * Outside a step, the stop functions destroy a coroutine at once; during one they flag an
 * unfinished coroutine and leave its frame to StepRoutine or to the sweep that ends RunRoutines.
 * Entries are erased in that sweep alone, once frameRoutineDepth is 0, so an index holds across a
 * step.
 */
#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {

int64_t CurrentFrame() {
  Engine* e = Engine::current();
  return e ? e->time().frameCount : 0;
}

void StopRoutinesOf(Engine& e, const Behaviour* b) {
  auto& in = e.internals();
  for (auto& r : in.routines) {
    if (r.finished || r.owner.get() != b) continue;
    // A routine stopping itself from inside its own step is destroyed after that step.
    if (in.frameRoutineDepth > 0 && !r.handle.done()) {
      r.finished = true;
      in.routinesDirty = true;
      continue;
    }
    r.handle.destroy();
    r.handle = {};
    r.finished = true;
    in.routinesDirty = true;
  }
}

}  // namespace detail

namespace {

// Runs one step of the routine at index i and retires it when it has ended.
void StepRoutine(Engine& e, size_t i) {
  auto& in = e.internals();
  // Copied out of the entry, because the step may start routines and so move the list's storage.
  Routine::Handle h = in.routines[i].handle;
  // Cleared so that the old wait is not judged again; the next co_await of a BasicWait fills it
  // in.
  h.promise().wait.kind = WaitState::Kind::None;
  // A count and not a flag, as steps nest: a routine at depth 1 that starts another runs the new
  // one's first step at depth 2.
  ++in.frameRoutineDepth;
  h.resume();
  --in.frameRoutineDepth;
  // Entries are only appended while routines run, so the index still names this one.
  auto& entry = in.routines[i];
  if (h.promise().exception) {
    try {
      std::rethrow_exception(h.promise().exception);
    } catch (const std::exception& ex) {
      Behaviour* owner = entry.owner.get();
      Log::Error(std::string(owner ? owner->className() : "?") + "." +
                 (entry.name.empty() ? std::string("routine") : entry.name) + ": " + ex.what());
    } catch (...) {
      Log::Error("routine " + entry.name + ": unknown error");
    }
  }
  // final_suspend leaves an ended coroutine's frame standing, so it is freed here; entry.finished
  // is set already when the routine was stopped during this step.
  if (h.done() || h.promise().exception || entry.finished) {
    h.destroy();
    entry.handle = {};
    entry.finished = true;
    in.routinesDirty = true;
  }
}

}  // namespace

RoutineHandle Behaviour::StartRoutine(Routine routine, std::string_view name) {
  return StartRoutine(OperationResult{std::move(routine), nullptr}, name);
}

// A refused routine is freed along with `result`, and the caller gets id 0, which tests false. An
// object that is not live passes even when inactive.
RoutineHandle Behaviour::StartRoutine(OperationResult result, std::string_view name) {
  Routine& routine = result.routine;
  if (!routine) return {};
  GameObject* go = gameObject();
  if (go->live() && !go->activeInHierarchy()) {
    Log::Error("StartRoutine " + std::string(name) + ": \"" + go->name() +
               "\" is inactive, the routine cannot run");
    return {};
  }
  Engine& e = Engine::Get();
  auto& in = e.internals();
  uint64_t id = ++in.nextRoutineId;
  in.routines.push_back(
      {id, routine.Release(), Ref<Behaviour>(this), std::string(name), std::move(result.text)});
  StepRoutine(e, in.routines.size() - 1);
  return {id};
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  auto& in = Engine::Get().internals();
  for (auto& r : in.routines) {
    if (r.id != handle.id || r.finished) continue;
    if (in.frameRoutineDepth > 0) {
      r.finished = true;  // destroyed once the running step returns
    } else {
      r.handle.destroy();
      r.handle = {};
      r.finished = true;
    }
    in.routinesDirty = true;
  }
}

void Behaviour::StopRoutine(std::string_view name) {
  auto& in = Engine::Get().internals();
  for (auto& r : in.routines)
    if (!r.finished && r.owner.get() == this && r.name == name) StopRoutine(RoutineHandle{r.id});
}

void Behaviour::StopAllRoutines() { detail::StopRoutinesOf(Engine::Get(), this); }

std::vector<std::string> Behaviour::RunningRoutines() const {
  std::vector<std::string> out;
  for (auto& r : Engine::Get().internals().routines)
    if (!r.finished && r.owner.get() == this) out.push_back(r.name.empty() ? "routine" : r.name);
  return out;
}

void Engine::RunRoutines(bool endOfFrame) {
  auto& in = *internals_;
  const int64_t frame = time_.frameCount;
  // Fixed before the loop: routines started by a step have had their first step already and wait
  // for a later pass.
  const size_t n = in.routines.size();
  for (size_t i = 0; i < n; ++i) {
    if (in.routines[i].finished) continue;
    if (!in.routines[i].owner) {
      in.routines[i].handle.destroy();
      in.routines[i].handle = {};
      in.routines[i].finished = true;
      in.routinesDirty = true;
      continue;
    }
    WaitState& w = in.routines[i].handle.promise().wait;
    bool due = false;
    if (endOfFrame) {
      // No frame test here: a wait begun in this frame can end in it too.
      due = w.kind == WaitState::Kind::EndOfFrame;
    } else if (frame > w.frame) {
      switch (w.kind) {
        case WaitState::Kind::NextFrame:
          due = true;
          break;
        case WaitState::Kind::ScaledSeconds:
        case WaitState::Kind::RealSeconds: {
          double clock = w.kind == WaitState::Kind::ScaledSeconds ? time_.time : time_.realtime;
          // Counting starts when the frame in which the wait began has ended.
          if (!w.started) {
            w.start = clock;
            w.started = true;
          }
          // If the clock shows 5.0 at the first look, a wait of 1 s is due once it reaches 6.0,
          // with a small margin for rounding. A wait of 0 s is due at the first look.
          due = clock - w.start >= w.seconds - 1e-9;
          break;
        }
        case WaitState::Kind::Until:
          try {
            due = !w.until || w.until();
          } catch (const std::exception& ex) {
            Log::Error("WaitUntil: " + std::string(ex.what()));
            // Resuming ends the wait; otherwise a condition that keeps throwing would be logged in
            // every frame.
            due = true;
          }
          break;
        default:
          break;
      }
    }
    if (due) StepRoutine(*this, i);
  }
  if (in.routinesDirty && in.frameRoutineDepth == 0) {
    std::erase_if(in.routines, [](const Internals::RoutineEntry& r) {
      // A copy: libc++ 13's handle (emscripten's) cannot destroy() through a const one.
      if (r.finished && r.handle) Routine::Handle(r.handle).destroy();
      return r.finished;
    });
    in.routinesDirty = false;
  }
}

}  // namespace engine
