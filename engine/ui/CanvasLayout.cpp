#include "engine/ui/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

RectPlacement ScreenPlacement() { return {{0, 0}, {1, 1}, ScreenSize()}; }

// A backdrop (an image stretched with its parent along an axis) that reaches an edge of the safe
// area is drawn on to the screen's edge, so that a notch's strip is not left bare beside a
// panel; the controls laid out in it stay in the safe area.
// True when the placement was widened so.
bool Bleed(const Graphic& g, RectPlacement& placement) {
  const auto* rt = dynamic_cast<const RectTransform*>(g.transform());
  if (!rt || dynamic_cast<const Text*>(&g) || placement.scale.x <= 0 || placement.scale.y <= 0)
    return false;
  const Screen::Area safe = Screen::safeArea();
  const Vector2 screen = ScreenSize();
  if (safe.width >= screen.x && safe.height >= screen.y) return false;
  Vector2 lo = placement.origin, hi = placement.origin + placement.scale * placement.size;
  bool bled = false;
  // Moves an edge that lies on the safe area's edge on to the screen's.
  auto widen = [&bled](float& edge, float safeEdge, float screenEdge) {
    if (std::fabs(edge - safeEdge) > 0.5f || safeEdge == screenEdge) return;
    edge = screenEdge;
    bled = true;
  };
  if (rt->anchorMin().x != rt->anchorMax().x) {
    widen(lo.x, safe.x, 0);
    widen(hi.x, safe.x + safe.width, screen.x);
  }
  if (rt->anchorMin().y != rt->anchorMax().y) {
    widen(lo.y, safe.y, 0);
    widen(hi.y, safe.y + safe.height, screen.y);
  }
  if (bled) placement = {lo, placement.scale, (hi - lo) / placement.scale};
  return bled;
}

bool IsRootCanvasObject(const GameObject* go, Canvas** out) {
  auto* c = go->GetComponent<Canvas>();
  if (!c || !c->isRootCanvas()) return false;
  *out = c;
  return true;
}

// Position of an object in the loaded hierarchy, comparable lexicographically: scene, root,
// then the sibling index at every level. An ancestor's key is a prefix of its descendants'.
// Written into `key` so that a steady frame reuses its storage.
void HierarchyKey(const GameObject* go, std::vector<int>& key) {
  key.clear();
  const Transform* t = go->transform();
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  const GameObject* root = t->gameObject();
  int rootIndex = -1;
  int sceneIndex = SceneManager::LoadedSceneIndex(root->scene());
  if (sceneIndex >= 0) {
    const auto& roots = root->scene()->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), root);
    if (it != roots.end()) rootIndex = static_cast<int>(it - roots.begin());
  }
  key.push_back(rootIndex);
  key.push_back(sceneIndex);
  std::reverse(key.begin(), key.end());
}

// A canvas on the object that is disabled, or that draws as a group of its own.
bool HasCanvasWhere(const GameObject* go, bool (*test)(const Canvas&)) {
  for (Component* comp : go->components())
    if (auto* c = dynamic_cast<Canvas*>(comp); c && test(*c)) return true;
  return false;
}

bool Disabled(const Canvas& c) { return !c.enabled(); }
bool DisabledOrOverriding(const Canvas& c) { return !c.enabled() || c.overrideSorting(); }

bool HiddenByCanvasAbove(const Canvas* c) {
  for (Transform* p = c->transform()->parent(); p; p = p->parent())
    if (HasCanvasWhere(p->gameObject(), Disabled)) return true;
  return false;
}

// The disabled look of the controls on the object alone.
Color OwnDisabledTint(const GameObject* go) {
  Color tint = Color::White();
  for (Component* comp : go->components())
    if (auto* s = dynamic_cast<const Selectable*>(comp);
        s && !s->IsInteractable() && s->isActiveAndEnabled())
      tint = tint * s->disabledColor();
  return tint;
}

struct Group {
  Canvas* canvas;
  int sortingOrder;
  std::vector<int> key;
};

void Collect(GameObject* go, const RectPlacement& placement, Color tint, const Group& group,
             bool groupRoot, std::vector<DrawItem>& out) {
  if (!go->activeInHierarchy() || go->destroyPending()) return;
  // A disabled canvas hides its subtree; an overriding one is drawn as a group of its own.
  if (!groupRoot && HasCanvasWhere(go, DisabledOrOverriding)) return;
  tint = tint * OwnDisabledTint(go);
  for (Component* comp : go->components()) {
    auto* g = dynamic_cast<Graphic*>(comp);
    if (g && g->isActiveAndEnabled()) {
      RectPlacement drawn = placement;
      const bool bled = Bleed(*g, drawn);
      out.push_back({g, group.canvas, group.sortingOrder, drawn, tint, !bled});
    }
  }
  for (Transform* child : go->transform()->children()) {
    auto* rect = dynamic_cast<RectTransform*>(child);
    Collect(child->gameObject(), rect ? placement.Child(*rect) : placement, tint, group, false,
            out);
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
    // A root canvas fills the safe area (the whole screen unless a phone takes some).
    const float f = canvas->scaleFactor();
    const Screen::Area safe = Screen::safeArea();
    return {{safe.x, safe.y}, {f, f}, Vector2{safe.width, safe.height} / f};
  }
  RectPlacement parent = t->parent() ? PlacementOf(t->parent()) : ScreenPlacement();
  if (auto* rt = dynamic_cast<const RectTransform*>(t)) return parent.Child(*rt);
  return parent;
}

Color DisabledTint(const GameObject& object) {
  Color tint = Color::White();
  for (const Transform* t = object.transform(); t; t = t->parent())
    tint = tint * OwnDisabledTint(t->gameObject());
  return tint;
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

void DrawOrder(std::vector<DrawItem>& out) {
  // Kept between calls: the UI is drawn and hit-tested every frame, and a steady frame must
  // not touch the heap. Only the first `used` groups are live.
  thread_local std::vector<Canvas*> canvases;
  thread_local std::vector<Group> groups;
  size_t used = 0;
  EnabledCanvases(canvases);
  for (Canvas* c : canvases) {
    if (c->gameObject()->destroyPending() || HiddenByCanvasAbove(c)) continue;
    if (!c->isRootCanvas() && !c->overrideSorting()) continue;
    if (used == groups.size()) groups.emplace_back();
    Group& g = groups[used++];
    g.canvas = c;
    g.sortingOrder = c->sortingOrder();
    HierarchyKey(c->gameObject(), g.key);
  }
  auto live = groups.begin() + static_cast<std::ptrdiff_t>(used);
  // Swapping keeps each group's key storage in the pool.
  std::sort(groups.begin(), live, [](const Group& a, const Group& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.key < b.key;
  });
  out.clear();
  for (auto g = groups.begin(); g != live; ++g) {
    const Transform* above = g->canvas->transform()->parent();
    Collect(g->canvas->gameObject(), PlacementOf(g->canvas->transform()),
            above ? DisabledTint(*above->gameObject()) : Color::White(), *g, true, out);
  }
}

std::vector<DrawItem> DrawOrder() {
  std::vector<DrawItem> out;
  DrawOrder(out);
  return out;
}

namespace {

bool Hits(const DrawItem& item, Vector2 screen) {
  if (!item.graphic->raycastTarget()) return false;
  Rect r = item.placement.screenRect();
  return r.width > 0 && r.height > 0 && r.Contains(screen);
}

RaycastResult HitOf(const DrawItem& item, Vector2 screen) {
  return {item.graphic->gameObject(), item.graphic, item.canvas, item.sortingOrder, screen};
}

}  // namespace

std::vector<RaycastResult> RaycastAll(Vector2 screen) {
  std::vector<DrawItem> items = DrawOrder();
  std::vector<RaycastResult> hits;
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (Hits(*it, screen)) hits.push_back(HitOf(*it, screen));
  return hits;
}

RaycastResult Raycast(Vector2 screen) {
  thread_local std::vector<DrawItem> items;
  DrawOrder(items);
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (Hits(*it, screen)) return HitOf(*it, screen);
  return {};
}

}  // namespace engine::ui
