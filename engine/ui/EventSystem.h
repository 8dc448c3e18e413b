#pragma once
// The UI's pointer events (an engine module): after input each frame, the primary pointer's press,
// release and click go to the topmost graphic under it and bubble to the first handler. Main
// thread. A press over nothing reaches nobody; an error in a handler is logged like any step's.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Turns the primary pointer (left mouse button or first touch) into UI pointer events, right
// after input each frame. A press goes to the topmost graphic under it and bubbles up from its
// object to the first object with an active pointer handler (a behaviour that overrides a
// pointer step, or any selectable); that object receives OnPointerDown, and on release
// OnPointerUp, plus OnPointerClick when the release is over the same handler.
class EventSystem : public EngineModule {
 public:
  // The engine's event system, if any canvas or code has made one.
  static EventSystem* current();
  // Makes it when missing. Not from inside another module's hook: the engine walks its list
  // of modules there.
  static EventSystem& Ensure();

  void AfterInput() override;

  // True when the primary pointer (or the mouse, hovering) is over a graphic that takes raycasts.
  bool IsPointerOverGameObject() const { return static_cast<bool>(pointerRaycast()); }
  // What the pointer was over this frame. A pointer pressed, held or let go was looked up right
  // after input, before any handler ran: a click that closes a panel still counts as a press on
  // the UI for the game code of that frame. A pointer that only hovers is looked up when asked,
  // once a frame: most of a run's frames have no pointer down, and a look-up walks every canvas.
  const RaycastResult& pointerRaycast() const;
  // The press in progress, if any.
  const PointerEventData* activePointer() const { return pressActive_ ? &pointer_ : nullptr; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Calls OnDeselect on the selectables of the old object and OnSelect on the new one's.
  void SetSelectedGameObject(GameObject* go);

  // How far (pixels) a press moves before a drag begins, unless the drag handler asked for none.
  float pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // The object that takes pointer events for a press on from: itself or its nearest ancestor
  // with an active and enabled pointer handler; null when there is none.
  static GameObject* FindPointerHandler(GameObject* from);
  static GameObject* FindDragHandler(GameObject* from);
  static GameObject* FindSelectable(GameObject* from);

  // Delivers a press, a release and a click at the position to handler, as a person's tap on
  // raw (an object at or below handler) would.
  void DeliverTap(GameObject* handler, GameObject* raw, Vector2 position);

 private:
  void Press(Vector2 position, const RaycastResult& hit);
  void Move(Vector2 position, const RaycastResult& hit);
  void Release(Vector2 position, const RaycastResult& hit);
  void ResetPress();

  PointerEventData pointer_;
  bool pressActive_ = false;
  Vector2 pointerPosition_{0, 0};
  mutable bool pointerLookedUp_ = false;  // this frame
  bool lookedUpOnce_ = false;
  mutable RaycastResult pointerRaycast_;
  Ref<GameObject> selected_;
  float dragThreshold_ = 10;
};

}  // namespace engine
