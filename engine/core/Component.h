#pragma once
// Components and behaviours, what scene objects carry. The engine calls a behaviour's steps on the
// main thread in the frame's order (engine/README.md): Awake and OnEnable when its object becomes
// active, Start before its first update, the fixed, frame and late steps it overrides (found at
// compile time, so a frame calls only those), trigger and pointer calls, OnDisable and OnDestroy.
// An error escaping a step is logged with the class and the step, and the frame goes on. A
// component belongs to its object and goes with it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Operations.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;
class Collider;
class Engine;
class Scene;
struct PointerEventData;

// The components of an object, in the order they were added; the transform first.
using ComponentList = std::vector<Component*, PoolAllocator<Component*>>;

namespace detail {
void EnableBehaviour(Engine& e, Behaviour* b);
void DisableBehaviour(Engine& e, Behaviour* b);
void RunAwakeAndEnable(Behaviour* b, GameObject* go);
void DestroyImmediate(Engine& e, GameObject* go);
}  // namespace detail

// Something attached to a scene object. The object owns it.
class Component : public Object {
 public:
  ~Component() override = default;
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // The component's class name as written in the code (for logs and tools).
  virtual std::string_view className() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  virtual const OperationTable& operations() const;

  // Whether it is a Behaviour (see AsBehaviour).
  bool isBehaviour() const { return isBehaviour_; }

 protected:
  Component() = default;
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Engine;
  friend GameObject* Instantiate(const GameObject*, Transform*);
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;
  Component* (*clone_)(const Component&) = nullptr;
  bool isBehaviour_ = false;  // set by Behaviour's constructors
};

// Which lifecycle steps a behaviour class overrides; found at compile time so that the
// engine only calls the steps a class really has.
enum BehaviourSteps : unsigned {
  kStepFixedUpdate = 1u << 0,
  kStepUpdate = 1u << 1,
  kStepLateUpdate = 1u << 2,
  kStepTriggers = 1u << 3,
  kStepPointer = 1u << 4,
};

// The steps of a frame that call behaviours from a list of their own, kept in start order, so
// that a frame calls only the behaviours that take part in the step.
enum class FrameStep : uint8_t { FixedUpdate, Update, LateUpdate };
inline constexpr FrameStep kFrameSteps[] = {FrameStep::FixedUpdate, FrameStep::Update,
                                            FrameStep::LateUpdate};

// One value for each of the frame steps above, looked up by the step.
template <class T>
struct PerFrameStep {
  std::array<T, std::size(kFrameSteps)> values;
  T& operator[](FrameStep step) { return values[static_cast<size_t>(step)]; }
  const T& operator[](FrameStep step) const { return values[static_cast<size_t>(step)]; }
};

// A component with a lifecycle driven by the engine on its one main thread.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return enabledState_; }

  // Lifecycle, in the order the engine calls them. Overrides must be public.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  // The host covered the game (true) or gave it back (false); see Engine::SetApplicationPaused.
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Routines run their first step at once; later steps run on the frame clock.
  RoutineHandle StartRoutine(Routine routine, std::string_view name = {});
  // Starts what an operation call returned (keeping its text alive for the routine).
  RoutineHandle StartRoutine(OperationResult result, std::string_view name);
  // Starts the operation of that name (a routine or a plain operation) with an optional text.
  RoutineHandle StartRoutine(std::string_view operation);
  RoutineHandle StartRoutine(std::string_view operation, const std::string& text);
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  // Names of this behaviour's running routines, oldest first (for tools).
  std::vector<std::string> RunningRoutines() const;

  // Calls the named operation after delay seconds of game time; never while time stands still.
  void Invoke(std::string_view operation, double delay);
  void InvokeRepeating(std::string_view operation, double delay, double rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;

  // Calls the named operation on every component of this object (a text is optional).
  void SendMessage(std::string_view operation, const std::string& text = {});

  unsigned steps() const { return steps_; }

 protected:
  Behaviour() { isBehaviour_ = true; }
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {
    isBehaviour_ = true;
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend void detail::EnableBehaviour(Engine&, Behaviour*);
  friend void detail::DisableBehaviour(Engine&, Behaviour*);
  friend void detail::RunAwakeAndEnable(Behaviour*, GameObject*);
  friend void detail::DestroyImmediate(Engine&, GameObject*);
  friend GameObject* Instantiate(const GameObject*, Transform*);
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable ran and OnDisable has not
  bool pendingStart_ = false;
  unsigned steps_ = 0;
  PerFrameStep<int> listIndex_{{-1, -1, -1}};  // place in each step's list; -1: not in it
};

// The behaviour a component is, or null: what a dynamic_cast gives, without the walk of the class's
// type names that one costs for each component of every object made, woken or destroyed.
inline Behaviour* AsBehaviour(Component* c) {
  return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
}

// True when T overrides the named step somewhere below Behaviour.
#define LR_OVERRIDES(T, step, ...) \
  (!std::is_same_v<decltype(&T::step), void (Behaviour::*)(__VA_ARGS__)>)

template <class T>
constexpr unsigned StepsOf() {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    unsigned s = 0;
    if (LR_OVERRIDES(T, FixedUpdate)) s |= kStepFixedUpdate;
    if (LR_OVERRIDES(T, Update)) s |= kStepUpdate;
    if (LR_OVERRIDES(T, LateUpdate)) s |= kStepLateUpdate;
    if (LR_OVERRIDES(T, OnTriggerEnter, Collider&) || LR_OVERRIDES(T, OnTriggerStay, Collider&) ||
        LR_OVERRIDES(T, OnTriggerExit, Collider&))
      s |= kStepTriggers;
    if (LR_OVERRIDES(T, OnPointerDown, PointerEventData&) ||
        LR_OVERRIDES(T, OnPointerUp, PointerEventData&) ||
        LR_OVERRIDES(T, OnPointerClick, PointerEventData&))
      s |= kStepPointer;
    return s;
  } else {
    return 0;
  }
}
#undef LR_OVERRIDES

std::string DemangledName(const std::type_info& type);
GameObject* Instantiate(const GameObject* original, Transform* parent);

}  // namespace engine
