/*
 * Enters lights in the render system's list while they are enabled, and passes the ambient colour
 * through to that system, which holds it for the running engine.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() { Engine::Get().module<RenderSystem>().AddLight(this); }

void Light::OnDisable() {
  if (auto* rs = Engine::Get().findModule<RenderSystem>()) rs->RemoveLight(this);
}

Color RenderSettings::ambientLight() { return Engine::Get().module<RenderSystem>().ambientLight(); }

void RenderSettings::SetAmbientLight(Color c) {
  Engine::Get().module<RenderSystem>().SetAmbientLight(c);
}

}  // namespace engine
