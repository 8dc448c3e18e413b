#include "content/art/ActiveLink.h"

namespace content::art {

void ActiveLink::Link(engine::GameObject* object) {
  if (!object) return;
  linked_.emplace_back(object);
  // Objects of a scene still being built get no OnEnable or OnDisable yet, so the state is
  // matched here, from what the hierarchy already says.
  object->SetActive(gameObject()->activeInHierarchy() && enabled());
}

void ActiveLink::OnEnable() { ShowLinked(true); }

// Also when only a parent was hidden: the linked objects stay hidden until this one shows
// again, whichever of them was switched in between.
void ActiveLink::OnDisable() { ShowLinked(false); }

void ActiveLink::ShowLinked(bool shown) const {
  for (const auto& ref : linked_)
    if (engine::GameObject* o = ref.get()) o->SetActive(shown);
}

}  // namespace content::art
