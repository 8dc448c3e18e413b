#pragma once
// Scenes: builders registered by name and build number, loads by name or number (in the
// background with progress), the active scene and the loaded event. A load asked for during a frame
// happens at the end of that frame, after the deferred destruction. Main thread. An unknown name or
// number is logged and nothing loads; a builder that throws is logged and what it built so far
// makes the scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Pool.h"

#include "engine/core/Events.h"

namespace engine {

class GameObject;
class Engine;
class Scene;
namespace detail {
Scene* NewScene(Engine& e, std::string name, int buildIndex);
void AddRoot(Scene* scene, GameObject* go);
void RemoveRoot(Scene* scene, GameObject* go);
}  // namespace detail

// A loaded scene: its root objects, in creation order.
class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  int handle() const { return handle_; }
  const PooledVector<GameObject*>& rootObjects() const { return roots_; }
  bool operator==(const Scene& o) const { return handle_ == o.handle_; }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend Scene* detail::NewScene(Engine&, std::string, int);
  friend void detail::AddRoot(Scene*, GameObject*);
  friend void detail::RemoveRoot(Scene*, GameObject*);
  friend void DontDestroyOnLoad(GameObject*);
  std::string name_;
  int buildIndex_ = -1;
  int handle_ = 0;
  bool loaded_ = false;
  PooledVector<GameObject*> roots_;  // pooled: effects come and go as roots
};

// A background load: progress runs 0 .. 0.9 while loading, then the scene is activated at
// the end of a frame and isDone turns true (progress 1).
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class SceneManager;
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
  double elapsed_ = 0;
  double duration_ = 0;
  int buildIndex_ = -1;
};

void DontDestroyOnLoad(GameObject* object);

using SceneBuilder = std::function<void()>;

// Scenes registered by name and build number. Loads happen at the end of the frame.
class SceneManager {
 public:
  // A builder makes the scene's objects; loadSeconds is how long a background load of it
  // takes (real time), so that loading screens can be exercised.
  static void Register(std::string name, int buildIndex, SceneBuilder builder,
                       double loadSeconds = 0.5);
  static bool Has(std::string_view name);
  // The names of every registered scene, in the order they were registered.
  static std::vector<std::string> RegisteredScenes();
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static Scene* GetActiveScene();
  static std::vector<Scene*> LoadedScenes();  // includes the scene of kept objects
  // The scene's place in LoadedScenes(), -1 when it is not loaded; allocates nothing.
  static int LoadedSceneIndex(const Scene* scene);
  // Raised after a scene's objects have woken, before any of them starts.
  static Event<Scene*>& sceneLoaded();
};

}  // namespace engine
