/*
 * Small builders for the menu's screens, layered on the shared widgets: they place rectangles,
 * make groups and display-only bars, and bind buttons. Showing and hiding go through a switch
 * component on the panel, called by operation name.
 */
#include "content/menu/MenuWidgets.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/ActiveSwitch.h"

namespace content::menu {

// For the top left anchor {0, 1}, centre {100, -50} and size {80, 40}, the shift is {-40, 20} and
// the offset {60, -30}: the rectangle's top left corner, whose centre is then back at {100, -50}.
ui::Place Centred(Vector2 anchor, Vector2 centre, Vector2 size) {
  // The shared widgets put the pivot at the anchor's fraction of the rectangle.
  return {anchor, centre + (anchor - Vector2{0.5f, 0.5f}) * size, size};
}

GameObject* Group(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::CreateUI(name, parent->transform());
  static_cast<engine::RectTransform*>(go->transform())->Stretch();
  return go;
}

engine::Image* Bar(GameObject* parent, const std::string& name, ui::Place place) {
  GameObject* back = ui::Panel(parent, name + "Back", place, colour::kBarBack);
  // Neither the background nor the fill takes presses, so a bar laid over a button does not block
  // it.
  back->GetComponent<engine::Image>()->SetRaycastTarget(false);
  GameObject* fill = ui::Panel(back, name, ui::Fill(), colour::kBarFill);
  auto* image = fill->GetComponent<engine::Image>();
  image->SetType(engine::Image::Type::Filled);
  image->SetFillMethod(engine::Image::FillMethod::Horizontal);
  image->SetFillOrigin(static_cast<int>(engine::Image::OriginHorizontal::Left));
  image->SetFillAmount(0);
  image->SetRaycastTarget(false);
  return image;
}

engine::Scrollbar* SizeBar(GameObject* parent, const std::string& name, ui::Place place) {
  GameObject* back = ui::Panel(parent, name, place, colour::kBarBack);
  GameObject* handle = ui::Panel(back, "Handle", ui::Fill(), colour::kGold);
  auto* bar = back->AddComponent<engine::Scrollbar>();
  bar->SetHandleRect(static_cast<engine::RectTransform*>(handle->transform()));
  bar->SetTargetGraphic(handle->GetComponent<engine::Image>());
  bar->SetInteractable(false);
  // A bar that is not interactable is tinted with its disabled colour; white leaves the handle's
  // gold unchanged.
  bar->SetDisabledColor(engine::Color::White());  // it shows a value; nobody drags it
  bar->SetValue(0);
  bar->SetSize(0);
  return bar;
}

namespace {
// Reuses the panel's switch if it has one, so several buttons can share it.
engine::ActiveSwitch* SwitchOf(GameObject* panel) {
  auto* s = panel->GetComponent<engine::ActiveSwitch>();
  return s ? s : panel->AddComponent<engine::ActiveSwitch>();
}
}  // namespace

void Shows(engine::Button* button, GameObject* panel) { Calls(button, SwitchOf(panel), "Show"); }

void Hides(engine::Button* button, GameObject* panel) { Calls(button, SwitchOf(panel), "Hide"); }

void Calls(engine::Button* button, engine::Behaviour* target, const char* operation) {
  button->onClick.AddPersistentCall(engine::Ref<engine::Behaviour>(target), operation);
}

}  // namespace content::menu
