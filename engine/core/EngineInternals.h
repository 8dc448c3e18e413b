#pragma once
// State of the engine shared by the core's own translation units. Not for game code.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

struct Engine::Internals {
  PooledVector<GameObject*> objects;  // every object of this engine, owned
  Scene* building = nullptr;

  // Behaviours that take part in a step, in start order. Removed entries become null and
  // are compacted after the pass, so changes during a pass are safe.
  struct StepList {
    PooledVector<Behaviour*> items;
    bool dirty = false;
  };
  PerFrameStep<StepList> lists;
  PooledVector<Ref<Behaviour>> pendingStarts;

  struct PendingDestroy {
    ObjectId target;  // a GameObject or a Component
    double dueTime;   // game time; 0 = now
  };
  PooledVector<ObjectId> destroyNow;
  PooledVector<PendingDestroy> destroyLater;

  struct RoutineEntry {
    uint64_t id;
    Routine::Handle handle;
    Ref<Behaviour> owner;
    std::string name;
    std::shared_ptr<const std::string> text;
    bool finished = false;
  };
  PooledVector<RoutineEntry> routines;
  uint64_t nextRoutineId = 0;
  bool routinesDirty = false;

  struct Timer {
    Ref<Behaviour> owner;
    std::string operation;
    double due;
    double repeat;  // < 0: once
    uint64_t seq;
  };
  PooledVector<Timer> timers;
  uint64_t nextTimerSeq = 0;

  // Scenes.
  struct SceneInfo {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
    double loadSeconds;
  };
  std::vector<SceneInfo> registered;
  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes
  std::unique_ptr<Scene> keptScene;            // objects kept across loads
  std::unique_ptr<Scene> templateScene;        // templates: never loaded, never updated
  Scene* activeScene = nullptr;
  int nextSceneHandle = 1;
  struct PendingLoad {
    int registeredIndex;
    std::shared_ptr<AsyncOperation> op;  // null for a plain load
  };
  std::vector<PendingLoad> pendingLoads;
  bool headroomDue = false;  // a scene loaded: the pool is sized after its first frame
  std::vector<std::pair<int, std::shared_ptr<AsyncOperation>>> asyncLoads;  // registered index
  Event<Scene*> sceneLoaded;

  int frameRoutineDepth = 0;
};

namespace detail {
// Registers behaviours that became active-and-enabled, or unregisters them.
void EnableBehaviour(Engine& e, Behaviour* b);
void DisableBehaviour(Engine& e, Behaviour* b);
void StopRoutinesOf(Engine& e, const Behaviour* b);
void Awaken(Engine& e, GameObject* root);
Scene* NewScene(Engine& e, std::string name, int buildIndex);
void AddRoot(Scene* scene, GameObject* go);
void RemoveRoot(Scene* scene, GameObject* go);
void SetSceneRecursive(GameObject* go, Scene* scene);
// The object and all below it, parents before children.
template <class List>
void CollectPreOrder(GameObject* go, List& out);
// Where an object made now goes: the scene being built, else the active one, else a new one.
Scene* SceneForNewObjects(Engine& e);
void DestroyImmediate(Engine& e, GameObject* go);
int64_t CurrentFrame();
}  // namespace detail

}  // namespace engine
