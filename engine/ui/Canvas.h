#pragma once
// Canvases: the screen-space layers the UI is drawn on and hit-tested in, by sorting order. Read
// by the event system after input and by the renderer in the render step; main thread. Nothing
// here fails.
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A screen-space overlay that the UI below it is drawn on. A root canvas (none above it)
// covers the whole screen, in canvas units of screen pixels / scaleFactor. A canvas nested in
// another lays out as a plain rectangle of its parent; with overrideSorting it is drawn and
// hit-tested by its own sortingOrder instead of its parent's.
class Canvas : public Behaviour {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = default;

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value) { overrideSorting_ = value; }

  // Screen pixels per canvas unit. A CanvasScaler on the root canvas decides it; without one
  // the value set here (default 1) holds. Nested canvases use their root's.
  float scaleFactor() const;
  void SetScaleFactor(float value);

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The sortingOrder this canvas is drawn with (its own, or its root's when not overriding).
  int effectiveSortingOrder() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1;
};

namespace ui {
// Canvases that are active and enabled, in no particular order.
std::vector<Canvas*> EnabledCanvases();
void EnabledCanvases(std::vector<Canvas*>& out);  // reusing out's storage
// The canvas on the object or the nearest one above it, and the root of that canvas.
Canvas* CanvasOf(const GameObject* go);
Canvas* RootCanvasOf(const GameObject* go);
}  // namespace ui

}  // namespace engine
