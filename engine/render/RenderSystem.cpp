/*
 * Keeps the lists of cameras, mesh renderers and lights that register themselves, and hands itself
 * to the current frame renderer once per render step. A scene load or a change of renderer sets a
 * flag, and the next step with a real renderer prepares the scenes before it draws. The lists hold
 * plain pointers, so whatever was added must be removed before it is destroyed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

RenderSystem::RenderSystem() {
  renderers_.reserve(kSceneObjectsRoom / 2);
  sceneLoaded_ = SceneManager::sceneLoaded().Add([this](Scene*) { prepareDue_ = true; });
}

// The subscription captures this, so it has to go before the object does; that is skipped when
// there is no current engine.
RenderSystem::~RenderSystem() {
  if (Engine::current()) SceneManager::sceneLoaded().Remove(sceneLoaded_);
}

void RenderSystem::Render() {
  // Headless, the flag stays set, so a renderer installed later still gets its preparation.
  if (prepareDue_ && !headless()) PrepareScenes();
  renderer_->RenderFrame(*this);
}

void RenderSystem::PrepareScenes() {
  prepareDue_ = false;
  // Gathered from the object trees, not from renderers_, which would miss the templates and
  // whatever is not enabled.
  std::vector<const MeshRenderer*> all;
  auto add = [&](GameObject* root) {
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) all.push_back(r);
  };
  for (Scene* s : SceneManager::LoadedScenes())
    for (GameObject* root : s->rootObjects()) add(root);
  for (GameObject* root : Engine::Get().templateScene().rootObjects()) add(root);
  renderer_->Prepare(all);
}

void RenderSystem::SetRenderer(FrameRenderer* renderer) {
  renderer_ = renderer ? renderer : &null_;
  prepareDue_ = true;
}

std::shared_ptr<Texture2D> RenderSystem::Capture() {
  if (headless()) return nullptr;
  renderer_->RenderFrame(*this);
  return renderer_->ReadPixels();
}

Light* RenderSystem::mainLight() const {
  for (Light* l : lights_)
    if (l->type() == LightType::Directional) return l;
  return nullptr;
}

// Returns a member that the next call overwrites. The strict < stops equal depths from swapping:
// depths 2, 0, 2 become 0, 2, 2 with the two 2s in their enable order.
const std::vector<Camera*>& RenderSystem::camerasByDepth() {
  // An insertion sort: stable, and without the buffer std::stable_sort takes every frame.
  sortedCameras_.assign(cameras_.begin(), cameras_.end());
  for (size_t i = 1; i < sortedCameras_.size(); ++i)
    for (size_t j = i; j > 0 && sortedCameras_[j]->depth() < sortedCameras_[j - 1]->depth(); --j)
      std::swap(sortedCameras_[j], sortedCameras_[j - 1]);
  return sortedCameras_;
}

void RenderSystem::AddCamera(Camera* camera) {
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
    cameras_.push_back(camera);
}

void RenderSystem::RemoveCamera(Camera* camera) { std::erase(cameras_, camera); }

void RenderSystem::AddRenderer(MeshRenderer* renderer) {
  // A renderer stores its own position in the list, so a double add is caught without a search.
  if (renderer->registryIndex_ >= 0) return;
  renderer->registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(renderer);
}

void RenderSystem::RemoveRenderer(MeshRenderer* renderer) {
  int i = renderer->registryIndex_;
  if (i < 0 || static_cast<size_t>(i) >= renderers_.size() ||
      renderers_[static_cast<size_t>(i)] != renderer)
    return;
  // Constant-time removal: the last entry moves into the gap. Removing A from A, B, C leaves C, B,
  // with C's index now 0.
  MeshRenderer* last = renderers_.back();
  renderers_[static_cast<size_t>(i)] = last;
  last->registryIndex_ = i;
  renderers_.pop_back();
  // Must come after the last entry's index is set: when the renderer is itself the last, that line
  // has just written i into it.
  renderer->registryIndex_ = -1;
}

void RenderSystem::AddLight(Light* light) {
  if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) lights_.push_back(light);
}

void RenderSystem::RemoveLight(Light* light) { std::erase(lights_, light); }

}  // namespace engine
