#pragma once
// Where UI rectangles land on the screen, in which order graphics are drawn, and what lies under
// a screen point. The renderer and the event system both read the UI through these, so what is
// drawn on top is what takes the press.
// Worked out when asked, on the main thread; nothing here fails.
#include <optional>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Graphic;

namespace ui {

using Rect = RectTransform::Rect;

// Maps a rectangle's own coordinates (canvas units, origin at its lower-left corner) to screen
// pixels (origin bottom-left). The scale holds the canvas scale factor and every local scale on
// the way down; rotations are not part of UI layout.
struct RectPlacement {
  Vector2 origin{0, 0};  // screen position of the rectangle's lower-left corner
  Vector2 scale{1, 1};   // screen pixels per local unit, per axis
  Vector2 size{0, 0};    // the rectangle's size in its own units (RectTransform rect size)

  Vector2 ToScreen(Vector2 local) const { return origin + scale * local; }
  // Empty when the rectangle is scaled to nothing along an axis.
  std::optional<Vector2> ToLocal(Vector2 screen) const;
  Rect screenRect() const;
  // The placement of a child rectangle laid out in this one.
  RectPlacement Child(const RectTransform& child) const;
};

Vector2 ScreenSize();
// Through the root canvas above the transform (or the screen at scale 1 when there is none).
// A root canvas fills the safe area (Screen::safeArea) whatever its own RectTransform says; a plain
// Transform on the way passes its parent's rectangle through.
RectPlacement PlacementOf(const Transform* t);
Rect ScreenRect(const RectTransform* rt);
// The rectangle's size in its own units.
Vector2 RectSize(const RectTransform* rt);
std::optional<Vector2> ScreenToLocal(const RectTransform* rt, Vector2 screen);
bool ContainsScreenPoint(const RectTransform* rt, Vector2 screen);

struct DrawItem {
  Graphic* graphic;
  Canvas* canvas;  // the canvas whose sorting the graphic is drawn with
  int sortingOrder;
  RectPlacement placement;
  Color tint = Color::White();  // DisabledTint of the graphic's object
  // Drawn only inside the safe area; a backdrop that bleeds on to the screen's edges is not.
  bool clipped = true;
};
// The tint a graphic on the object is drawn with over its own colour: the disabled colours of
// the controls on the object and above it that cannot be used now; white when there is none.
Color DisabledTint(const GameObject& object);
// Every active and enabled graphic on an enabled canvas, back to front, with its tint: canvases by
// ascending sortingOrder (equal orders by hierarchy order), and within one, parents before children
// and earlier siblings before later ones. A disabled canvas hides everything below it.
std::vector<DrawItem> DrawOrder();
// The same into `out`, reusing its storage: no allocation once the UI stops growing.
void DrawOrder(std::vector<DrawItem>& out);

// Graphics that take raycasts at the point, topmost first.
std::vector<RaycastResult> RaycastAll(Vector2 screen);
RaycastResult Raycast(Vector2 screen);

}  // namespace ui
}  // namespace engine
