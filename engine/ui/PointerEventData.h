#pragma once
// What the event system hands pointer handlers: the press and current positions, the button, what
// lies under the pointer. Data of one pointer step, main thread.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;
class Canvas;

// What the pointer is over: the topmost graphic that takes raycasts at a screen point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;  // the canvas the graphic is drawn with
  int sortingOrder = 0;
  Vector2 screenPosition{0, 0};
  explicit operator bool() const { return static_cast<bool>(gameObject); }
};

// One pointer's state as the event system tracks it from press to release; handlers receive it
// with every pointer call.
struct PointerEventData {
  enum class InputButton { Left, Right, Middle };

  int pointerId = -1;  // -1: the primary pointer (left mouse or first touch)
  InputButton button = InputButton::Left;
  Vector2 position{0, 0};  // pixels, origin bottom-left
  Vector2 delta{0, 0};     // since the previous frame
  Vector2 pressPosition{0, 0};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerPress;     // the object whose handlers took the press
  Ref<GameObject> rawPointerPress;  // the object hit at the press, before bubbling
  Ref<GameObject> pointerDrag;      // the object whose drag handlers follow the pointer
  Ref<GameObject> lastPress;
  int clickCount = 0;
  double clickTime = 0;  // unscaled time of the last press
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// A behaviour that follows a pressed pointer as it moves. Found by bubbling up from the object
// under the press, independently of the press handler, so a scroll view still scrolls when the
// press landed on one of its buttons.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // At the press, before any movement: a handler may clear useDragThreshold to follow at once.
  virtual void OnInitializePotentialDrag(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) = 0;
  virtual void OnEndDrag(PointerEventData&) {}

 protected:
  DragHandler() = default;
  DragHandler(const DragHandler&) = default;
  DragHandler& operator=(const DragHandler&) = default;
};

}  // namespace engine
