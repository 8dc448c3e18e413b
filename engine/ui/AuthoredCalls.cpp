/*
 * Walks an object and its subtree and gathers the persistent calls held by the events of its UI
 * controls, parents before children. UnresolvedReason then puts one such call to the resolver and
 * hands back the explanation, without raising the event.
 */
#include "engine/ui/AuthoredCalls.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

template <class... Args>
void Add(std::vector<AuthoredCall>& out, const Component* control, std::string_view event,
         const UIEvent<Args...>& e) {
  // Each entry keeps the call's address, not a copy, so it is good only while the event keeps that
  // call in place.
  for (int i = 0; i < e.GetPersistentEventCount(); ++i)
    out.push_back({control, event, &e.GetPersistentCall(i)});
}

void Collect(const GameObject* go, std::vector<AuthoredCall>& out) {
  // Nothing here tests for active or enabled, so calls on hidden panels are gathered too.
  for (const Component* c : go->components()) {
    if (auto* b = dynamic_cast<const Button*>(c)) Add(out, c, "onClick", b->onClick);
    if (auto* t = dynamic_cast<const Toggle*>(c)) Add(out, c, "onValueChanged", t->onValueChanged);
    if (auto* s = dynamic_cast<const Slider*>(c)) Add(out, c, "onValueChanged", s->onValueChanged);
    if (auto* s = dynamic_cast<const Scrollbar*>(c))
      Add(out, c, "onValueChanged", s->onValueChanged);
    if (auto* f = dynamic_cast<const InputField*>(c)) {
      Add(out, c, "onValueChanged", f->onValueChanged);
      Add(out, c, "onEndEdit", f->onEndEdit);
    }
  }
  for (const Transform* child : go->transform()->children()) Collect(child->gameObject(), out);
}

}  // namespace

std::vector<AuthoredCall> AuthoredCallsBelow(const GameObject* root) {
  std::vector<AuthoredCall> out;
  if (root) Collect(root, out);
  return out;
}

std::string UnresolvedReason(const PersistentCall& call) {
  std::string why;
  detail::ResolvePersistentCall(call, &why);
  return why;
}

}  // namespace engine
