/*
 * Reduces mouse or touch input to one sample a frame, raycasts it against the UI and turns the
 * result into press, drag, release and click calls on components. AfterInput picks the steps for
 * the frame, and Press, Move and Release carry one press through the shared pointer_ record, which
 * ResetPress clears at the end. Each step finds its receiver by climbing from the hit object, then
 * calls every matching component on it through Execute. Handlers may change the scene in the
 * middle of a press, so receivers are kept as Refs and checked again before use.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

constexpr double kDoubleClickSeconds = 0.3;

// A selectable counts even when it is not interactable, so a greyed-out button on a clickable
// panel stops the press instead of letting it through to the panel.
bool IsPointerHandler(const Component* c) {
  auto* b = dynamic_cast<const Behaviour*>(c);
  if (!b || !b->isActiveAndEnabled()) return false;
  return (b->steps() & kStepPointer) != 0 || dynamic_cast<const Selectable*>(b) != nullptr;
}

bool IsDragHandler(const Component* c) {
  auto* b = dynamic_cast<const Behaviour*>(c);
  return b && b->isActiveAndEnabled() && dynamic_cast<const DragHandler*>(c) != nullptr;
}

template <class Pred>
GameObject* Bubble(GameObject* from, Pred pred) {
  for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    for (Component* c : go->components())
      if (pred(c)) return go;
  }
  return nullptr;
}

// Calls call on every matching component of the object, in component order. Components are
// checked again before each call, since a handler may disable or remove the others.
template <class Pred, class Call>
void Execute(GameObject* go, Pred pred, std::string_view step, Call call) {
  if (!go) return;
  Ref<GameObject> alive(go);
  // Targets are gathered before the first call because a handler may add or remove components
  // while the loop runs. A component added by a handler gets no call this time.
  std::vector<Ref<Component>> targets;
  for (Component* c : go->components())
    if (pred(c)) targets.emplace_back(c);
  for (const Ref<Component>& ref : targets) {
    if (!alive) return;
    Component* c = ref.get();
    if (!c || !pred(c)) continue;
    detail::Guard(c, step, [&] { call(c); });
  }
}

void SendPointer(GameObject* go, std::string_view step,
                 void (Behaviour::*method)(PointerEventData&), PointerEventData& data) {
  Execute(go, IsPointerHandler, step,
          [&](Component* c) { (static_cast<Behaviour*>(c)->*method)(data); });
}

void SendDrag(GameObject* go, std::string_view step, void (DragHandler::*method)(PointerEventData&),
              PointerEventData& data) {
  Execute(go, IsDragHandler, step,
          [&](Component* c) { (dynamic_cast<DragHandler*>(c)->*method)(data); });
}

struct PointerSample {
  bool down = false, up = false, held = false;
  Vector2 position{0, 0};
};

PointerSample PrimaryPointer(const InputState& in) {
  // The mouse wins while any button state is set; touches count only otherwise. With neither, the
  // mouse position is still returned so that hovering can be looked up.
  if (in.mouseButtonDown() || in.mouseButtonUp() || in.mouseButton())
    return {in.mouseButtonDown(), in.mouseButtonUp(), in.mouseButton(), in.mousePosition()};
  if (!in.touches().empty()) {
    const Touch& t = in.touches().front();
    // A cancelled touch also counts as a release, otherwise its press would stay active after the
    // finger is gone.
    bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    return {t.phase == TouchPhase::Began, up, !up, t.position};
  }
  return {false, false, false, in.mousePosition()};
}

}  // namespace

EventSystem* EventSystem::current() {
  Engine* e = Engine::current();
  return e ? e->findModule<EventSystem>() : nullptr;
}

EventSystem& EventSystem::Ensure() { return Engine::Get().module<EventSystem>(); }

GameObject* EventSystem::FindPointerHandler(GameObject* from) {
  return Bubble(from, IsPointerHandler);
}

GameObject* EventSystem::FindDragHandler(GameObject* from) { return Bubble(from, IsDragHandler); }

GameObject* EventSystem::FindSelectable(GameObject* from) {
  return Bubble(from, [](const Component* c) {
    auto* s = dynamic_cast<const Selectable*>(c);
    return s && s->isActiveAndEnabled();
  });
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  GameObject* old = selected_.get();
  // Stored before any handler runs, so OnDeselect already sees the new selection. If it selects
  // something else, that nested call wins and the check below skips the OnSelect that is now out
  // of date.
  selected_ = go;
  auto isSelectable = [](const Component* c) { return dynamic_cast<const Selectable*>(c); };
  Execute(old, isSelectable, "OnDeselect",
          [](Component* c) { static_cast<Selectable*>(c)->OnDeselect(); });
  if (selected_.get() == go)
    Execute(go, isSelectable, "OnSelect",
            [](Component* c) { static_cast<Selectable*>(c)->OnSelect(); });
}

const RaycastResult& EventSystem::pointerRaycast() const {
  // The flag is separate from the result, so a look-up that hit nothing is remembered too and not
  // repeated within the frame.
  if (!pointerLookedUp_) {
    pointerRaycast_ = ui::Raycast(pointerPosition_);
    pointerLookedUp_ = true;
  }
  return pointerRaycast_;
}

void EventSystem::AfterInput() {
  PointerSample s = PrimaryPointer(Engine::Get().input());
  pointerPosition_ = s.position;
  pointerLookedUp_ = false;
  // The first frame looks up anyway: that makes ready what a look-up keeps between calls while
  // the scene loads, and not at the first press in play.
  if (!s.down && !s.up && !s.held && lookedUpOnce_) return;
  pointerRaycast();
  lookedUpOnce_ = true;

  // With down, up and held all set, the old press ended and a new one began within the frame, so
  // the old one is released first. Down and up without held is a whole tap in one frame, left to
  // the block below. Move runs before Release so that a drag gets the last stretch of movement.
  if (s.up && (s.held || !s.down) && pressActive_) {
    Move(s.position, pointerRaycast_);
    Release(s.position, pointerRaycast_);
  }
  if (s.down) {
    if (pressActive_) Release(s.position, pointerRaycast_);  // its release was never seen
    Press(s.position, pointerRaycast_);
    if (s.up && !s.held) Release(s.position, pointerRaycast_);
  } else if (s.held && pressActive_) {
    Move(s.position, pointerRaycast_);
  }
}

void EventSystem::Press(Vector2 position, const RaycastResult& hit) {
  PointerEventData& d = pointer_;
  GameObject* raw = hit.gameObject.get();
  // Only clears the selection, when the press lands outside the selected object; nothing is
  // selected here.
  if (FindSelectable(raw) != selected_.get()) SetSelectedGameObject(nullptr);

  d.position = d.pressPosition = position;
  d.delta = {0, 0};
  d.button = PointerEventData::InputButton::Left;
  d.pointerCurrentRaycast = d.pointerPressRaycast = hit;
  d.eligibleForClick = true;
  d.dragging = false;
  // Reset for each press before OnInitializePotentialDrag, where the drag handler can turn it off
  // for this press alone.
  d.useDragThreshold = true;
  d.used = false;
  pressActive_ = true;

  GameObject* handler = FindPointerHandler(raw);
  double now = Time::unscaledTime();
  // Time is counted from the previous press, not the first: presses on one handler at 1.0, 1.2 and
  // 1.4 s count 1, 2 and 3, while a gap of 0.3 s or more starts again at 1.
  if (handler && d.lastPress.get() == handler && now - d.clickTime < kDoubleClickSeconds)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = handler;
  d.rawPointerPress = raw;
  d.lastPress = handler;
  SendPointer(handler, "OnPointerDown", &Behaviour::OnPointerDown, d);

  GameObject* drag = FindDragHandler(raw);
  d.pointerDrag = drag;
  SendDrag(drag, "OnInitializePotentialDrag", &DragHandler::OnInitializePotentialDrag, d);
}

void EventSystem::Move(Vector2 position, const RaycastResult& hit) {
  PointerEventData& d = pointer_;
  d.delta = position - d.position;
  d.position = position;
  d.pointerCurrentRaycast = hit;
  GameObject* drag = d.pointerDrag.get();
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    Vector2 moved = d.pressPosition - position;
    // Squared lengths are compared, measured from the press position and not the last frame. With
    // the default threshold of 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
    bool far = glm::dot(moved, moved) >= dragThreshold_ * dragThreshold_;
    if (d.useDragThreshold && !far) return;
    SendDrag(drag, "OnBeginDrag", &DragHandler::OnBeginDrag, d);
    d.dragging = true;
  }
  // Once something else follows the pointer, the press is over for its handler.
  if (d.pointerPress.get() != d.pointerDrag.get()) {
    SendPointer(d.pointerPress.get(), "OnPointerUp", &Behaviour::OnPointerUp, d);
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  SendDrag(d.pointerDrag.get(), "OnDrag", &DragHandler::OnDrag, d);
}

void EventSystem::Release(Vector2 position, const RaycastResult& hit) {
  PointerEventData& d = pointer_;
  d.delta = position - d.position;
  d.position = position;
  d.pointerCurrentRaycast = hit;
  // A copy, since the handlers receive the record itself and may change it.
  Ref<GameObject> press = d.pointerPress;
  SendPointer(press.get(), "OnPointerUp", &Behaviour::OnPointerUp, d);
  GameObject* over = FindPointerHandler(hit.gameObject.get());
  // When one object takes both press and drag, the press survives the drag, so letting go over it
  // still clicks, before OnEndDrag.
  if (press && press.get() == over && d.eligibleForClick)
    SendPointer(press.get(), "OnPointerClick", &Behaviour::OnPointerClick, d);
  if (d.dragging) SendDrag(d.pointerDrag.get(), "OnEndDrag", &DragHandler::OnEndDrag, d);
  ResetPress();
}

// lastPress, clickTime and clickCount are left alone, because the next Press needs them to count
// repeated clicks.
void EventSystem::ResetPress() {
  pointer_.pointerPress = nullptr;
  pointer_.rawPointerPress = nullptr;
  pointer_.pointerDrag = nullptr;
  pointer_.eligibleForClick = false;
  pointer_.dragging = false;
  pressActive_ = false;
}

void EventSystem::DeliverTap(GameObject* handler, GameObject* raw, Vector2 position) {
  // A record of its own keeps a real press in progress, and its click count, undisturbed;
  // activePointer() does not report this tap.
  PointerEventData d;
  d.position = d.pressPosition = position;
  d.pointerPressRaycast.gameObject = raw;
  d.pointerPressRaycast.screenPosition = position;
  d.pointerCurrentRaycast = d.pointerPressRaycast;
  d.pointerPress = handler;
  d.rawPointerPress = raw;
  d.eligibleForClick = true;
  d.clickCount = 1;
  d.clickTime = Time::unscaledTime();
  // If a handler destroys the target on the way, the Ref yields null and the remaining calls do
  // nothing.
  Ref<GameObject> target(handler);
  if (FindSelectable(raw) != selected_.get()) SetSelectedGameObject(nullptr);
  SendPointer(target.get(), "OnPointerDown", &Behaviour::OnPointerDown, d);
  SendPointer(target.get(), "OnPointerUp", &Behaviour::OnPointerUp, d);
  SendPointer(target.get(), "OnPointerClick", &Behaviour::OnPointerClick, d);
}

}  // namespace engine
