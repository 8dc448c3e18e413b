/*
 * Takes behaviours through enabling, their first start, the per-frame steps and timed calls, and
 * runs operations looked up by name. An enabled behaviour that has not started waits in a queue
 * until RunStarts calls Start and puts it on the lists of the steps it uses, which RunList then
 * walks. Queue, lists and timers sit in the engine's internals and can change while callbacks run,
 * so the loops work on detached batches or leave null slots to be compacted later.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Reuse.h"
#include "engine/core/Time.h"

namespace engine {

// Keeps what follows the last "::", so engine::Behaviour gives Behaviour; if demangling fails, the
// raw type name is used.
std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && name ? name.get() : type.name();
  size_t colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

Transform* Component::transform() const { return gameObject_->transform(); }

// The view points into this thread's cache. Map nodes stay put on a rehash, so it remains valid
// until the thread ends.
std::string_view Component::className() const {
  // Cached per dynamic type; class names are stable for the life of the process.
  static thread_local std::unordered_map<const std::type_info*, std::string> cache;
  const std::type_info& t = typeid(*this);
  auto it = cache.find(&t);
  if (it == cache.end()) it = cache.emplace(&t, DemangledName(t)).first;
  return it->second;
}

const std::string& Component::name() const { return gameObject_->name(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

const OperationTable& Component::operations() const {
  static const OperationTable empty;
  return empty;
}

// An exact match on name and text form wins within one table. Failing that, the last entry with
// the right name but the other form is taken, and the base table is asked only when the name is
// absent here.
const Operation* OperationTable::Find(std::string_view name, bool withText) const {
  const Operation* other = nullptr;
  for (const Operation& op : ops_) {
    if (op.name != name) continue;
    if (op.takesText == withText) return &op;
    other = &op;
  }
  if (other) return other;
  return base_ ? base_->Find(name, withText) : nullptr;
}

// ---- lifecycle bookkeeping -----------------------------------------------------------------

namespace {
constexpr unsigned StepBit(FrameStep step) {
  switch (step) {
    case FrameStep::FixedUpdate:
      return kStepFixedUpdate;
    case FrameStep::Update:
      return kStepUpdate;
    case FrameStep::LateUpdate:
      return kStepLateUpdate;
  }
  return 0;
}

// A non-negative index means the behaviour is already on that list, so a repeated call adds no
// second entry.
void AddToLists(Engine& e, Behaviour* b, PerFrameStep<int>& index, unsigned steps) {
  auto& in = e.internals();
  for (FrameStep step : kFrameSteps) {
    if (!(steps & StepBit(step)) || index[step] >= 0) continue;
    index[step] = static_cast<int>(in.lists[step].items.size());
    in.lists[step].items.push_back(b);
  }
}

// Slots are nulled, not erased: RunList may be walking the list, and the indices stored in other
// behaviours must stay correct until it compacts.
void RemoveFromLists(Engine& e, PerFrameStep<int>& index) {
  auto& in = e.internals();
  for (FrameStep step : kFrameSteps) {
    if (index[step] < 0) continue;
    in.lists[step].items[static_cast<size_t>(index[step])] = nullptr;
    in.lists[step].dirty = true;
    index[step] = -1;
  }
}
}  // namespace

namespace detail {

// The state is set before OnEnable so that a nested call returns at once. OnEnable may destroy or
// disable the behaviour, hence the check before it is queued or listed.
void EnableBehaviour(Engine& e, Behaviour* b) {
  if (b->enabledState_) return;
  b->enabledState_ = true;
  Ref<Behaviour> alive(b);
  Guard(b, "OnEnable", [&] { b->OnEnable(); });
  if (!alive || !b->enabledState_) return;
  if (b->started_) {
    AddToLists(e, b, b->listIndex_, b->steps_);
  } else if (!b->pendingStart_) {
    // Disabling does not take a behaviour out of the queue; this flag stays set and keeps a later
    // enable from queuing it twice.
    b->pendingStart_ = true;
    e.internals().pendingStarts.push_back(b);
  }
}

void DisableBehaviour(Engine& e, Behaviour* b) {
  if (!b->enabledState_) return;
  b->enabledState_ = false;
  // Off the lists before OnDisable runs, so a step pass in progress finds a null slot.
  RemoveFromLists(e, b->listIndex_);
  Guard(b, "OnDisable", [&] { b->OnDisable(); });
}

}  // namespace detail

void Engine::RunStarts() {
  auto& in = *internals_;
  // Starts may create objects whose own starts also belong before this frame's updates.
  for (int round = 0; round < 64 && !in.pendingStarts.empty(); ++round) {
    detail::ScratchList<Ref<Behaviour>> batch;
    // Swapping empties the queue, so starts requested by this batch land in the next round. After
    // 64 rounds the rest wait for the next call.
    batch->swap(in.pendingStarts);
    for (auto& ref : *batch) {
      Behaviour* b = ref.get();
      if (!b) continue;
      b->pendingStart_ = false;
      if (b->started_ || !b->enabledState_ || b->gameObject()->destroyPending()) continue;
      // Set before Start, so that disabling and re-enabling inside it goes straight to the lists;
      // AddToLists below then finds the indices filled.
      b->started_ = true;
      detail::Guard(b, "Start", [&] { b->Start(); });
      if (ref && b->enabledState_) AddToLists(*this, b, b->listIndex_, b->steps_);
    }
  }
}

void Engine::RunList(FrameStep step) {
  auto& list = internals_->lists[step];
  // The count is fixed up front: behaviours appended during the pass first run in the next one.
  // Access is by index because an append may reallocate the vector.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list.items[i];
    if (!b) continue;
    switch (step) {
      case FrameStep::FixedUpdate:
        detail::Guard(b, "FixedUpdate", [b] { b->FixedUpdate(); });
        break;
      case FrameStep::Update:
        detail::Guard(b, "Update", [b] { b->Update(); });
        break;
      case FrameStep::LateUpdate:
        detail::Guard(b, "LateUpdate", [b] { b->LateUpdate(); });
        break;
    }
  }
  // Closes the gaps in order and renumbers: with A, null, C, the index of C goes from 2 to 1.
  if (list.dirty) {
    size_t out = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
      Behaviour* b = list.items[i];
      if (!b) continue;
      b->listIndex_[step] = static_cast<int>(out);
      list.items[out++] = b;
    }
    list.items.resize(out);
    list.dirty = false;
  }
}

// ---- Behaviour ---------------------------------------------------------------------------------

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  GameObject* go = gameObject();
  // Only the flag is recorded for an object that is not live or is about to be destroyed; no
  // callback runs.
  if (!go || !go->live() || go->destroyPending()) return;
  Engine& e = Engine::Get();
  if (value && go->activeInHierarchy() && !enabledState_)
    detail::EnableBehaviour(e, this);
  else if (!value && enabledState_)
    detail::DisableBehaviour(e, this);
}

namespace detail {
// Runs the operation under Guard and starts a routine only if the result carries one; otherwise
// the handle stays default. An operation that takes text but is given none receives an empty
// string.
RoutineHandle CallOperation(Behaviour& b, const Operation& op, std::string_view name,
                            const std::string* text) {
  static const std::string kNone;
  RoutineHandle handle;
  Guard(&b, name, [&] {
    OperationResult r = op.call(b, text ? *text : kNone);
    if (r.routine) handle = b.StartRoutine(std::move(r), name);
  });
  return handle;
}
}  // namespace detail

namespace {
RoutineHandle StartByName(Behaviour& b, std::string_view operation, const std::string* text) {
  const Operation* op = b.operations().Find(operation, text != nullptr);
  if (!op) {
    Log::Error("StartRoutine: " + std::string(b.className()) + " has no operation " +
               std::string(operation));
    return {};
  }
  return detail::CallOperation(b, *op, operation, text);
}
}  // namespace

RoutineHandle Behaviour::StartRoutine(std::string_view operation) {
  return StartByName(*this, operation, nullptr);
}

RoutineHandle Behaviour::StartRoutine(std::string_view operation, const std::string& text) {
  return StartByName(*this, operation, &text);
}

void Behaviour::Invoke(std::string_view operation, double delay) {
  // The rate of -1 fails the repeat > 0 test in RunTimers, so the timer fires once.
  InvokeRepeating(operation, delay, -1);
}

void Behaviour::InvokeRepeating(std::string_view operation, double delay, double rate) {
  auto& in = Engine::Get().internals();
  in.timers.push_back({Ref<Behaviour>(this), std::string(operation),
                       Time::time() + std::max(0.0, delay), rate, in.nextTimerSeq++});
}

void Behaviour::CancelInvoke() {
  auto& in = Engine::Get().internals();
  std::erase_if(in.timers,
                [&](const Engine::Internals::Timer& t) { return t.owner.get() == this; });
}

void Behaviour::CancelInvoke(std::string_view operation) {
  auto& in = Engine::Get().internals();
  std::erase_if(in.timers, [&](const Engine::Internals::Timer& t) {
    return t.owner.get() == this && t.operation == operation;
  });
}

bool Behaviour::IsInvoking(std::string_view operation) const {
  auto& in = Engine::Get().internals();
  for (auto& t : in.timers)
    if (t.owner.get() == this && t.operation == operation) return true;
  return false;
}

void Behaviour::SendMessage(std::string_view operation, const std::string& text) {
  gameObject()->SendMessage(operation, &text);
}

void Engine::RunTimers() {
  auto& in = *internals_;
  // Timers hold still while the time scale is zero or below.
  if (time_.timeScale <= 0 || in.timers.empty()) return;
  // Fire what is due now, in due order; timers added by a fired call wait for a later pass.
  detail::ScratchList<Internals::Timer> due;
  for (auto it = in.timers.begin(); it != in.timers.end();) {
    // The small tolerance lets a timer fire on time when rounding leaves the clock just short of
    // its due time.
    if (it->due <= time_.time + 1e-9) {
      due->push_back(std::move(*it));
      it = in.timers.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due->begin(), due->end(), [](const auto& a, const auto& b) {
    // Equal due times fall back to the sequence number, which is the order of scheduling.
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& t : *due) {
    Behaviour* b = t.owner.get();
    // The owner may have been destroyed since scheduling, even by an earlier call in this loop.
    if (!b) continue;
    const Operation* op = b->operations().Find(t.operation, false);
    if (!op) {
      Log::Error("Invoke: " + std::string(b->className()) + " has no operation " + t.operation);
      continue;
    }
    // Queued again before the call, so the operation can cancel its own repeats. The next time
    // counts from the due time, not from now: due 1.0 with repeat 0.5, fired at 1.02, comes due at
    // 1.5.
    if (t.repeat > 0)
      in.timers.push_back({t.owner, t.operation, t.due + t.repeat, t.repeat, in.nextTimerSeq++});
    detail::CallOperation(*b, *op, t.operation, nullptr);
  }
}

}  // namespace engine
