/*
 * Creates UI objects and sets them up in one call. Canvas makes a root, and the other builders
 * create a child under a given parent, position it through Apply and add the component that draws
 * it. Panel builds on Holder, and MakeButton on Panel and Label, so a change in one of those
 * reaches the builders above it.
 */
#include "content/ui/Widgets.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Shadow.h"

namespace content::ui {

namespace {
// A negative width alone selects stretching, and then anchor and offset are ignored. Otherwise the
// anchor doubles as the pivot, so an offset is measured between matching points: anchor (1, 1)
// with offset (-10, -10) puts the top right corner 10 units inside the parent's.
void Apply(engine::GameObject* go, const Place& p) {
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  if (p.size.x < 0) {
    rt->Stretch();
    return;
  }
  rt->SetAnchors(p.anchor, p.anchor);
  rt->SetPivot(p.anchor);
  rt->SetAnchoredPosition(p.offset);
  rt->SetSizeDelta(p.size);
}
}  // namespace

engine::GameObject* Canvas(const std::string& name, int sortingOrder) {
  engine::GameObject* go = engine::GameObject::CreateUI(name);
  go->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1280, 720});
  scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  return go;
}

engine::GameObject* Holder(engine::GameObject* parent, const std::string& name, Place place) {
  engine::GameObject* go = engine::GameObject::CreateUI(name, parent->transform());
  Apply(go, place);
  return go;
}

engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, Place place,
                          engine::Color color) {
  engine::GameObject* go = Holder(parent, name, place);
  go->AddComponent<engine::Image>()->SetColor(color);
  return go;
}

engine::Text* Label(engine::GameObject* parent, const std::string& name, Place place,
                    const std::string& text, int fontSize, engine::Color color,
                    engine::TextAnchor alignment) {
  engine::GameObject* go = engine::GameObject::CreateUI(name, parent->transform());
  Apply(go, place);
  auto* t = go->AddComponent<engine::Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetColor(color);
  t->SetAlignment(alignment);
  // Text larger than its rect is still drawn in full, so a caption longer than its button is
  // neither wrapped nor cut.
  t->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  t->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
  // Lets a press on the text reach the graphic behind it, such as the panel of a button.
  t->SetRaycastTarget(false);
  return t;
}

engine::Image* Picture(engine::GameObject* parent, const std::string& name, Place place,
                       std::shared_ptr<engine::Texture2D> texture, engine::Color tint) {
  engine::GameObject* go = engine::GameObject::CreateUI(name, parent->transform());
  Apply(go, place);
  auto* img = go->AddComponent<engine::Image>();
  // Without a texture the image gets no sprite and only the tint is set.
  if (texture) img->SetSprite(engine::Sprite::Create(std::move(texture)));
  img->SetColor(tint);
  return img;
}

engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Place place,
                           const std::string& caption, engine::Color color,
                           engine::Behaviour* target, const std::string& operation) {
  engine::GameObject* go = Panel(parent, name, place, color);
  auto* b = go->AddComponent<engine::Button>();
  // The call is bound by name, and only when both target and operation are given. Otherwise the
  // caller can still add to onClick on the returned button.
  if (target && !operation.empty()) b->onClick.AddPersistentCall(target, operation);
  if (!caption.empty()) {
    // The caption's size follows the button's height, rounded down: 60 gives 27. A captioned
    // button therefore needs a real height, as the -1 of Fill() would give a font size of 0.
    engine::Text* t = Label(go, "Text", Fill(), caption, static_cast<int>(place.size.y * 0.45f));
    Outlined(t);
  }
  return b;
}

// Adds a new Outline component on each call, so call it once per text.
void Outlined(engine::Text* text, engine::Color outline) {
  auto* o = text->gameObject()->AddComponent<engine::Outline>();
  o->SetEffectColor(outline);
  o->SetEffectDistance({2, -2});
}

}  // namespace content::ui
