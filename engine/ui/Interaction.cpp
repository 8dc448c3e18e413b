/*
 * Carries out taps and text entry from code, refusing them with a reason where a person could not
 * act. Both entry points ask Unreachable first and return its reason before anything is touched;
 * an empty string means the action went through. Click then finds the handler for the press and
 * passes the tap to an event system, while EnterText drives the field itself: select, focus, set
 * the text, end the edit.
 */
#include "engine/ui/Interaction.h"

#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {

std::string Quoted(const GameObject* go) { return "\"" + go->name() + "\""; }

// Why a person could not reach the object at all, or "".
std::string Unreachable(GameObject* target) {
  if (!target) return "the object is missing";
  if (target->destroyPending()) return Quoted(target) + " is being destroyed";
  if (!target->activeInHierarchy()) return Quoted(target) + " is inactive in the hierarchy";
  for (Transform* t = target->transform(); t; t = t->parent())
    for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
      if (!c->enabled())
        return Quoted(target) + " is hidden: the canvas on " + Quoted(t->gameObject()) +
               " is disabled";
  return {};
}

Selectable* ActiveSelectable(GameObject* go) {
  for (Selectable* s : go->GetComponents<Selectable>())
    if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

}  // namespace

std::string Click(GameObject* target) {
  if (std::string why = Unreachable(target); !why.empty()) return why;
  GameObject* handler = EventSystem::FindPointerHandler(target);
  if (!handler) return "nothing on or above " + Quoted(target) + " takes a click";
  // The handler may be an ancestor of the target, so its state decides, not the target's. A
  // handler without an active Selectable passes this check.
  if (Selectable* s = ActiveSelectable(handler); s && !s->IsInteractable())
    return Quoted(handler) + " is not interactable";
  Vector2 at{0, 0};
  if (auto* rt = dynamic_cast<RectTransform*>(target->transform())) at = ScreenRect(rt).center();
  // Without an event system nothing keeps a selection; a throwaway one still delivers the tap.
  if (EventSystem* es = EventSystem::current()) {
    es->DeliverTap(handler, target, at);
  } else {
    EventSystem local;
    local.DeliverTap(handler, target, at);
  }
  return {};
}

std::string EnterText(GameObject* target, const std::string& text) {
  if (std::string why = Unreachable(target); !why.empty()) return why;
  InputField* field = nullptr;
  // With several enabled fields on the object, the last one is used.
  for (InputField* f : target->GetComponents<InputField>())
    if (f->isActiveAndEnabled()) field = f;
  if (!field) return Quoted(target) + " has no enabled input field";
  if (!field->IsInteractable()) return Quoted(target) + " is not interactable";
  // Selecting, focusing and setting text can run listeners that destroy the field, so the
  // reference is tested again before each step.
  Ref<InputField> alive(field);
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(target);
  if (alive) field->ActivateInputField();
  if (alive) field->SetText(text);
  if (alive) field->DeactivateInputField();
  return {};
}

}  // namespace engine::ui
