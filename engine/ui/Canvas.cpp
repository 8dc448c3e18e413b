/*
 * Keeps the list of enabled canvases and answers which canvas governs an object by walking up
 * transform parents. OnEnable enters a canvas in the shared list and OnDisable takes it out; the
 * ui lookups filter that list again as they read it. Scale comes from the topmost canvas, sorting
 * order from the nearest one that overrides it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
// Every enabled canvas. Refs read as empty once their canvas is gone, so entries left by an
// engine that has shut down never resolve again.
std::vector<Ref<Canvas>>& Registry() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

Canvas* CanvasAbove(const Transform* t) {
  // Starts at the parent, so a canvas on t itself doesn't count; the loops that climb to the root
  // would otherwise never advance.
  for (Transform* p = t->parent(); p; p = p->parent())
    if (auto* c = p->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}
}  // namespace

float Canvas::scaleFactor() const {
  const Canvas* root = this;
  while (const Canvas* above = CanvasAbove(root->transform())) root = above;
  // Only the root's scaler or own factor counts; those set on a nested canvas are ignored.
  if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    const Screen::Area safe = Screen::safeArea();
    return scaler->ScaleFactorFor({safe.width, safe.height});
  }
  return root->scaleFactor_;
}

// Zero, negatives and NaN all become 0.01, since std::max returns its first argument when the
// comparison fails.
void Canvas::SetScaleFactor(float value) { scaleFactor_ = std::max(0.01f, value); }

bool Canvas::isRootCanvas() const { return CanvasAbove(transform()) == nullptr; }

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  while (Canvas* above = CanvasAbove(root->transform())) root = above;
  return root;
}

int Canvas::effectiveSortingOrder() const {
  const Canvas* c = this;
  // Without an override, a canvas of order 5 under a root of order 2 sorts at 2; with one, at 5.
  while (!c->overrideSorting_) {
    const Canvas* above = CanvasAbove(c->transform());
    if (!above) break;
    c = above;
  }
  return c->sortingOrder_;
}

void Canvas::OnEnable() {
  auto& all = Registry();
  std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
  if (std::find(all.begin(), all.end(), Ref<Canvas>(this)) == all.end()) all.push_back(this);
  // A canvas on screen is what makes pointer events matter.
  Engine& e = Engine::Get();
  if (!e.findModule<EventSystem>()) e.module<EventSystem>();
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

namespace ui {

void EnabledCanvases(std::vector<Canvas*>& out) {
  // Clearing rather than replacing lets a caller reuse one vector's storage.
  out.clear();
  for (const Ref<Canvas>& ref : Registry())
    if (Canvas* c = ref.get(); c && c->isActiveAndEnabled()) out.push_back(c);
}

std::vector<Canvas*> EnabledCanvases() {
  std::vector<Canvas*> out;
  EnabledCanvases(out);
  return out;
}

Canvas* CanvasOf(const GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}

Canvas* RootCanvasOf(const GameObject* go) {
  Canvas* c = CanvasOf(go);
  return c ? c->rootCanvas() : nullptr;
}

}  // namespace ui
}  // namespace engine
