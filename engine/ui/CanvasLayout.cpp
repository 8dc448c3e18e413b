#include "engine/ui/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

RectPlacement ScreenPlacement() { return {{0, 0}, {1, 1}, ScreenSize()}; }

bool IsRootCanvasObject(const GameObject* go, Canvas** out) {
  auto* c = go->GetComponent<Canvas>();
  if (!c || !c->isRootCanvas()) return false;
  *out = c;
  return true;
}

// Position of an object in the loaded hierarchy, comparable lexicographically: scene, root,
// then the sibling index at every level. An ancestor's key is a prefix of its descendants'.
std::vector<int> HierarchyKey(const GameObject* go) {
  std::vector<int> key;
  const Transform* t = go->transform();
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  const GameObject* root = t->gameObject();
  int rootIndex = -1, sceneIndex = -1;
  std::vector<Scene*> scenes = SceneManager::LoadedScenes();
  for (size_t s = 0; s < scenes.size(); ++s) {
    if (scenes[s] != root->scene()) continue;
    sceneIndex = static_cast<int>(s);
    const auto& roots = scenes[s]->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), root);
    if (it != roots.end()) rootIndex = static_cast<int>(it - roots.begin());
  }
  key.push_back(rootIndex);
  key.push_back(sceneIndex);
  std::reverse(key.begin(), key.end());
  return key;
}

bool HiddenByCanvasAbove(const Canvas* c) {
  for (Transform* p = c->transform()->parent(); p; p = p->parent())
    for (Canvas* above : p->gameObject()->GetComponents<Canvas>())
      if (!above->enabled()) return true;
  return false;
}

struct Group {
  Canvas* canvas;
  int sortingOrder;
  std::vector<int> key;
};

void Collect(GameObject* go, const RectPlacement& placement, const Group& group, bool groupRoot,
             std::vector<DrawItem>& out) {
  if (!go->activeInHierarchy() || go->destroyPending()) return;
  if (!groupRoot) {
    for (Canvas* c : go->GetComponents<Canvas>()) {
      // A disabled canvas hides its subtree; an overriding one is drawn as a group of its own.
      if (!c->enabled() || c->overrideSorting()) return;
    }
  }
  for (Component* comp : go->components()) {
    auto* g = dynamic_cast<Graphic*>(comp);
    if (g && g->isActiveAndEnabled())
      out.push_back({g, group.canvas, group.sortingOrder, placement});
  }
  for (Transform* child : go->transform()->children()) {
    auto* rect = dynamic_cast<RectTransform*>(child);
    Collect(child->gameObject(), rect ? placement.Child(*rect) : placement, group, false, out);
  }
}

}  // namespace

std::optional<Vector2> RectPlacement::ToLocal(Vector2 screen) const {
  if (scale.x == 0 || scale.y == 0) return std::nullopt;
  return (screen - origin) / scale;
}

Rect RectPlacement::screenRect() const {
  Vector2 a = origin;
  Vector2 b = origin + scale * size;
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

RectPlacement RectPlacement::Child(const RectTransform& child) const {
  Rect r = child.RectIn(size);
  Vector2 childSize{r.width, r.height};
  Vector2 pivot = child.pivot();
  Vector3 s3 = child.localScale();
  Vector2 s{s3.x, s3.y};
  // Local scale works about the pivot, so the pivot stays where the layout put it.
  Vector2 pivotInParent = Vector2{r.x, r.y} + childSize * pivot;
  Vector2 lowerLeft = pivotInParent - s * childSize * pivot;
  return {ToScreen(lowerLeft), scale * s, childSize};
}

Vector2 ScreenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

RectPlacement PlacementOf(const Transform* t) {
  if (!t) return ScreenPlacement();
  Canvas* canvas = nullptr;
  if (IsRootCanvasObject(t->gameObject(), &canvas)) {
    float f = canvas->scaleFactor();
    return {{0, 0}, {f, f}, ScreenSize() / f};
  }
  RectPlacement parent = t->parent() ? PlacementOf(t->parent()) : ScreenPlacement();
  if (auto* rt = dynamic_cast<const RectTransform*>(t)) return parent.Child(*rt);
  return parent;
}

Rect ScreenRect(const RectTransform* rt) { return PlacementOf(rt).screenRect(); }

Vector2 RectSize(const RectTransform* rt) { return PlacementOf(rt).size; }

std::optional<Vector2> ScreenToLocal(const RectTransform* rt, Vector2 screen) {
  return PlacementOf(rt).ToLocal(screen);
}

bool ContainsScreenPoint(const RectTransform* rt, Vector2 screen) {
  Rect r = ScreenRect(rt);
  return r.width > 0 && r.height > 0 && r.Contains(screen);
}

std::vector<DrawItem> DrawOrder() {
  std::vector<Group> groups;
  for (Canvas* c : EnabledCanvases()) {
    if (c->gameObject()->destroyPending() || HiddenByCanvasAbove(c)) continue;
    if (!c->isRootCanvas() && !c->overrideSorting()) continue;
    groups.push_back({c, c->sortingOrder(), HierarchyKey(c->gameObject())});
  }
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.key < b.key;
  });
  std::vector<DrawItem> out;
  for (const Group& g : groups)
    Collect(g.canvas->gameObject(), PlacementOf(g.canvas->transform()), g, true, out);
  return out;
}

std::vector<RaycastResult> RaycastAll(Vector2 screen) {
  std::vector<DrawItem> items = DrawOrder();
  std::vector<RaycastResult> hits;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic->raycastTarget()) continue;
    Rect r = it->placement.screenRect();
    if (r.width <= 0 || r.height <= 0 || !r.Contains(screen)) continue;
    hits.push_back({it->graphic->gameObject(), it->graphic, it->canvas, it->sortingOrder, screen});
  }
  return hits;
}

RaycastResult Raycast(Vector2 screen) {
  std::vector<RaycastResult> hits = RaycastAll(screen);
  return hits.empty() ? RaycastResult{} : hits.front();
}

}  // namespace engine::ui
