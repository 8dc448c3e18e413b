/*
 * Keeps the list of registered scenes and swaps the loaded one. LoadScene and LoadSceneAsync only
 * queue an index into the registered list; PerformSceneLoads later advances the background loads,
 * moves the finished ones to the pending queue and works that queue off. For each pending load it
 * destroys the old scenes, builds the new one, wakes its objects and then raises sceneLoaded. Code
 * that runs during these steps can see a half-finished state, so their order matters.
 */
#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
Scene* NewScene(Engine& e, std::string name, int buildIndex) {
  auto& in = e.internals();
  auto scene = std::make_unique<Scene>();
  scene->name_ = std::move(name);
  scene->buildIndex_ = buildIndex;
  scene->handle_ = in.nextSceneHandle++;
  scene->loaded_ = true;
  // The list holds owning pointers, so this raw pointer stays valid when the list grows.
  Scene* raw = scene.get();
  in.scenes.push_back(std::move(scene));
  if (!in.activeScene) in.activeScene = raw;
  return raw;
}
}  // namespace detail

namespace {

Engine::Internals& In() { return Engine::Get().internals(); }

int FindRegistered(std::string_view name) {
  auto& r = In().registered;
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].name == name) return static_cast<int>(i);
  return -1;
}

int FindRegistered(int buildIndex) {
  auto& r = In().registered;
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].buildIndex == buildIndex) return static_cast<int>(i);
  return -1;
}

}  // namespace

void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder,
                            double loadSeconds) {
  auto& r = In().registered;
  for (auto& info : r) {
    // The match is overwritten in place, so indices already queued stay valid and a waiting load
    // uses the new builder. Negative build numbers are not compared, so many scenes can go without
    // a number.
    if (info.name == name || (buildIndex >= 0 && info.buildIndex == buildIndex)) {
      info = {std::move(name), buildIndex, std::move(builder), loadSeconds};
      return;
    }
  }
  r.push_back({std::move(name), buildIndex, std::move(builder), loadSeconds});
}

bool SceneManager::Has(std::string_view name) { return FindRegistered(name) >= 0; }

std::vector<std::string> SceneManager::RegisteredScenes() {
  std::vector<std::string> out;
  for (const auto& info : In().registered) out.push_back(info.name);
  return out;
}

void SceneManager::LoadScene(std::string_view name) {
  int i = FindRegistered(name);
  if (i < 0) {
    Log::Error("LoadScene: no scene named \"" + std::string(name) + "\" is registered");
    return;
  }
  In().pendingLoads.push_back({i, nullptr});
}

void SceneManager::LoadScene(int buildIndex) {
  int i = FindRegistered(buildIndex);
  if (i < 0) {
    Log::Error("LoadScene: no scene with build number " + std::to_string(buildIndex));
    return;
  }
  In().pendingLoads.push_back({i, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  int i = FindRegistered(buildIndex);
  if (i < 0) {
    Log::Error("LoadSceneAsync: no scene with build number " + std::to_string(buildIndex));
    return nullptr;
  }
  // The queue and the caller share this object, which is how the caller sees progress made in
  // PerformSceneLoads.
  auto op = std::make_shared<AsyncOperation>();
  op->duration_ = In().registered[static_cast<size_t>(i)].loadSeconds;
  op->buildIndex_ = buildIndex;
  In().asyncLoads.push_back({i, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int i = FindRegistered(name);
  if (i < 0) {
    Log::Error("LoadSceneAsync: no scene named \"" + std::string(name) + "\" is registered");
    return nullptr;
  }
  return LoadSceneAsync(In().registered[static_cast<size_t>(i)].buildIndex);
}

Scene* SceneManager::GetActiveScene() { return In().activeScene; }

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : In().scenes) out.push_back(s.get());
  if (In().keptScene) out.push_back(In().keptScene.get());
  return out;
}

int SceneManager::LoadedSceneIndex(const Scene* scene) {
  const auto& scenes = In().scenes;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].get() == scene) return static_cast<int>(i);
  // The kept scene comes last, as in LoadedScenes(): with one ordinary scene its place is 1.
  // Without the null test, a null scene would match a kept scene that does not exist.
  if (scene && In().keptScene.get() == scene) return static_cast<int>(scenes.size());
  return -1;
}

Event<Scene*>& SceneManager::sceneLoaded() { return In().sceneLoaded; }

void Engine::PerformSceneLoads() {
  auto& in = *internals_;
  for (auto it = in.asyncLoads.begin(); it != in.asyncLoads.end();) {
    auto& op = *it->second;
    op.elapsed_ += time_.unscaledDeltaTime;
    double fraction = op.duration_ > 0 ? op.elapsed_ / op.duration_ : 1.0;
    // A load of 2 s that has run for 0.5 s has the fraction 0.25 and shows 0.225. The cap holds it
    // at 0.9 until the scene is really there.
    op.progress_ = static_cast<float>(std::min(0.9, 0.9 * fraction));
    if (fraction >= 1.0) {
      // Finished background loads queue behind the LoadScene calls already waiting. Each load
      // replaces the scene before it, so the last in the queue is the one that stays.
      in.pendingLoads.push_back({it->first, it->second});
      it = in.asyncLoads.erase(it);
    } else {
      ++it;
    }
  }
  while (!in.pendingLoads.empty()) {
    // The entry is copied and removed before the work starts, because callbacks below may queue
    // further loads; those are done in this same loop.
    Internals::PendingLoad load = in.pendingLoads.front();
    in.pendingLoads.erase(in.pendingLoads.begin());
    // A copy, since the builder may call Register, which can overwrite or move the entry while it
    // is in use.
    const Internals::SceneInfo info = in.registered[static_cast<size_t>(load.registeredIndex)];

    // Everything but the kept objects goes, with its disable and destroy callbacks.
    std::vector<std::unique_ptr<Scene>> old;
    // The old scenes leave the list but live until the end of this round, so objects can still
    // reach their scene in their destroy callbacks. GetActiveScene() returns null meanwhile.
    old.swap(in.scenes);
    in.activeScene = nullptr;
    for (auto& s : old) {
      PooledVector<GameObject*> roots = s->rootObjects();
      // The loop runs over a copy of the roots, as callbacks can change the real list. An object
      // may have been destroyed by an earlier callback or moved to another scene, and is then
      // skipped.
      for (GameObject* go : roots)
        if (Ref<GameObject>(go) && go->scene() == s.get()) detail::DestroyImmediate(*this, go);
    }
    FlushDestroys();

    Scene* scene = detail::NewScene(*this, info.name, info.buildIndex);
    // isLoaded() stays false while the builder runs and the objects wake, and is true by the time
    // sceneLoaded is raised.
    scene->loaded_ = false;
    in.activeScene = scene;
    try {
      BuildInto(scene, [&] { info.builder(); });
    } catch (const std::exception& ex) {
      Log::Error("scene \"" + info.name + "\" failed to build: " + ex.what());
    }
    PooledVector<GameObject*> roots = scene->rootObjects();
    // Objects the builder already marked as kept moved scenes before they could wake.
    if (in.keptScene)
      for (GameObject* go : in.keptScene->rootObjects())
        if (!go->live()) roots.push_back(go);
    // Waking one object may destroy another one in this list, so each is checked just before its
    // turn.
    for (GameObject* go : roots)
      if (Ref<GameObject>(go)) detail::Awaken(*this, go);
    scene->loaded_ = true;
    if (load.op) {
      load.op->progress_ = 1;
      load.op->done_ = true;
    }
    in.sceneLoaded.Raise(scene);
    FlushDestroys();
    in.headroomDue = true;
  }
}

}  // namespace engine
