// The application-pause event: every module, then every behaviour of an active object, hears it
// once per change.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"

namespace engine {

void Engine::ApplyPauseNow() {
  if (background_ != backgroundApplied_) {
    backgroundApplied_ = background_;
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->OnBackground(background_);
  }
  if (pauseRequested_ != applicationPaused_) ApplyApplicationPause();
}

void Engine::ApplyApplicationPause() {
  applicationPaused_ = pauseRequested_;
  for (size_t i = 0; i < moduleOrder_.size(); ++i)
    moduleOrder_[i]->OnApplicationPause(applicationPaused_);
  // Gathered first: a behaviour may make or destroy objects when it hears it.
  std::vector<Ref<Behaviour>> listeners;
  for (GameObject* go : internals_->objects) {
    if (!go->activeInHierarchy() || go->destroyPending()) continue;
    for (Component* c : go->components())
      if (auto* b = AsBehaviour(c); b && b->isActiveAndEnabled()) listeners.emplace_back(b);
  }
  const bool paused = applicationPaused_;
  for (const Ref<Behaviour>& ref : listeners)
    if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled())
      detail::Guard(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

}  // namespace engine
