/*
 * Builds form controls from the panels and labels of Widgets. Each builder makes a root panel,
 * adds the control component to it, hangs the visible parts below and hands the control its
 * graphics or rects before returning it. The root panel is what takes a press, since the parts and
 * labels are kept out of raycasts. ColumnLayout works apart from the builders: it rewrites the
 * rects of its active children in every late update.
 */
#include "content/ui/FormWidgets.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content::ui {

namespace {

using engine::Color;

constexpr Color kBox{0.96f, 0.94f, 0.90f, 1};
constexpr Color kInk{0.12f, 0.10f, 0.08f, 1};
constexpr Color kHint{0.45f, 0.43f, 0.40f, 1};
constexpr Color kMark{0.2f, 0.68f, 0.3f, 1};
constexpr Color kCaret{0.1f, 0.1f, 0.1f, 1};
constexpr Color kSelection{0.25f, 0.5f, 0.95f, 0.35f};

// Panel always adds an Image, so the lookup cannot come back null. With the raycast target off, a
// press on a part is left to the control's root behind it.
engine::Image* Flat(engine::GameObject* parent, const std::string& name, Place place, Color c) {
  engine::GameObject* go = Panel(parent, name, place, c);
  auto* image = go->GetComponent<engine::Image>();
  image->SetRaycastTarget(false);
  return image;
}

// With the anchors stretched, the size delta is relative to the parent, so the negative sum
// shortens the width. The pivot on the left edge makes the anchored x the left margin: 14 and 14
// in a 300 wide field give a text 272 wide starting at 14.
void Inset(engine::GameObject* go, float left, float right) {
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0, 0.5f});
  rt->SetAnchoredPosition({left, 0});
  rt->SetSizeDelta({-(left + right), 0});
}

}  // namespace

engine::Toggle* CheckBox(engine::GameObject* parent, const std::string& name, Place place,
                         const std::string& label, int fontSize) {
  // The row's own graphic is clear: it is there to take the press.
  engine::GameObject* row = Panel(parent, name, place, {0, 0, 0, 0});
  auto* toggle = row->AddComponent<engine::Toggle>();
  // Everything in the row scales with the font: size 20 gives a box of 26, a mark of 15.6 and a
  // label starting at 38.
  const float box = static_cast<float>(fontSize) * 1.3f;
  engine::GameObject* frame = Flat(row, "Box", {{0, 0.5f}, {0, 0}, {box, box}}, kBox)->gameObject();
  engine::Image* mark =
      Flat(frame, "Checkmark", {{0.5f, 0.5f}, {0, 0}, {box * 0.6f, box * 0.6f}}, kMark);
  toggle->SetGraphic(mark);
  toggle->SetTargetGraphic(frame->GetComponent<engine::Image>());
  engine::Text* text =
      Label(row, "Label", Fill(), label, fontSize, Color::White(), engine::TextAnchor::MiddleLeft);
  Inset(text->gameObject(), box + 12, 0);
  return toggle;
}

engine::InputField* TextField(engine::GameObject* parent, const std::string& name, Place place,
                              const std::string& placeholder, int fontSize) {
  engine::GameObject* go = Panel(parent, name, place, kBox);
  auto* field = go->AddComponent<engine::InputField>();
  engine::Text* hint = Label(go, "Placeholder", Fill(), placeholder, fontSize, kHint,
                             engine::TextAnchor::MiddleLeft);
  Inset(hint->gameObject(), 14, 14);
  engine::Text* text =
      Label(go, "Text", Fill(), "", fontSize, kInk, engine::TextAnchor::MiddleLeft);
  Inset(text->gameObject(), 14, 14);
  // Drawn over the text, in the order the field places them.
  engine::GameObject* t = text->gameObject();
  // The empty place is Place's default, 100 x 100 at the centre, and only holds until the field
  // lays the part out.
  field->SetSelectionGraphic(Flat(t, "Selection", {}, kSelection));
  field->SetCompositionGraphic(Flat(t, "CompositionLine", {}, kInk));
  field->SetCaretGraphic(Flat(t, "Caret", {}, kCaret));
  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  return field;
}

engine::Slider* SliderBar(engine::GameObject* parent, const std::string& name, Place place,
                          Color fill, bool interactive) {
  engine::GameObject* back = Panel(parent, name, place, {0.22f, 0.2f, 0.2f, 1});
  auto* slider = back->AddComponent<engine::Slider>();
  engine::Image* bar = Flat(back, "Fill", {}, fill);
  auto* fillRect = static_cast<engine::RectTransform*>(bar->transform());
  // Replaces the default 100 x 100 place, so the fill starts out covering the whole bar.
  fillRect->Stretch();
  slider->SetFillRect(fillRect);
  if (interactive) {
    // The handle overhangs the bar: a height of 20 gives a 32 unit square. An interactive bar
    // needs a real height in its place, because a negative size from Fill() would make the handle
    // stretch.
    const float size = place.size.y * 1.6f;
    engine::Image* handle = Flat(back, "Handle", {{0, 0.5f}, {0, 0}, {size, size}}, kBox);
    auto* handleRect = static_cast<engine::RectTransform*>(handle->transform());
    // Apply put the pivot on the handle's left edge, the same as its anchor. Centring it puts the
    // handle's middle on the anchor point.
    handleRect->SetPivot({0.5f, 0.5f});
    slider->SetHandleRect(handleRect);
    slider->SetTargetGraphic(handle);
  }
  slider->SetInteractable(interactive);
  // A bar that only shows a value (a load's progress) is no locked control.
  if (!interactive) slider->SetDisabledColor(engine::Color::White());
  return slider;
}

void ColumnLayout::LateUpdate() {
  engine::Transform* t = transform();
  // Keeps the modulo and division below valid when columns is zero or negative.
  const int n = std::max(1, columns);
  int placed = 0;
  for (int i = 0; i < t->childCount(); ++i) {
    engine::GameObject* child = t->GetChild(i)->gameObject();
    // A hidden child takes no cell, so the ones after it close up.
    if (!child->activeSelf()) continue;
    auto* rt = dynamic_cast<engine::RectTransform*>(child->transform());
    if (!rt) continue;
    // Y is negative because cells run down from the top edge. With 2 columns, 100 x 40 cells and
    // no spacing, the fourth shown child (placed = 3) lands at (100, -40).
    const engine::Vector2 at{static_cast<float>(placed % n) * (cell.x + spacing.x),
                             -static_cast<float>(placed / n) * (cell.y + spacing.y)};
    ++placed;
    // Each property is compared first, so a settled layout calls no setters from frame to frame.
    if (rt->anchorMin() != engine::Vector2(0, 1) || rt->anchorMax() != engine::Vector2(0, 1))
      rt->SetAnchors({0, 1}, {0, 1});
    if (rt->pivot() != engine::Vector2(0, 1)) rt->SetPivot({0, 1});
    if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
    if (rt->sizeDelta() != cell) rt->SetSizeDelta(cell);
  }
}

}  // namespace content::ui
