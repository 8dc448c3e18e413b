/*
 * Carries scene objects from creation through waking, switching on and off, lookup and removal. A
 * new object stays quiet until live_ is set, at once by Create or later by Awaken when it was made
 * inside a scene being built. Awaken, RecomputeActive and AttachComponent all lead to
 * RunAwakeAndEnable, which runs Awake at most once per behaviour. Destroy only queues an id, while
 * DestroyImmediate tears a whole subtree down in separate passes. Callbacks may change what is
 * being walked, so the passes that run them work on scratch copies.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <functional>

#include "engine/core/EngineInternals.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reuse.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Awake and OnEnable for the behaviours of an object that has just become active.
void OnBecameActive(GameObject* go) {
  // A copy: a callback may add or remove components.
  detail::ScratchList<Component*> comps(go->components());
  for (Component* c : *comps) {
    auto* b = AsBehaviour(c);
    if (!b) continue;
    // A callback may have switched the object off or destroyed it. The behaviours left over keep
    // awoken_ false, so they get their Awake if the object becomes active again.
    if (!go->activeInHierarchy() || go->destroyPending()) break;
    if (!Ref<Behaviour>(b)) continue;  // removed by an earlier callback
    detail::RunAwakeAndEnable(b, go);
  }
}

void OnBecameInactive(Engine& e, GameObject* go) {
  detail::ScratchList<Component*> comps(go->components());
  for (Component* c : *comps) {
    if (auto* b = AsBehaviour(c)) {
      // Routines stop for disabled behaviours too, so this comes before the enabled check.
      detail::StopRoutinesOf(e, b);
      if (b->isActiveAndEnabled()) detail::DisableBehaviour(e, b);
    }
  }
}

}  // namespace

namespace detail {

template <class List>
void CollectPreOrder(GameObject* go, List& out) {
  out.push_back(go);
  for (Transform* child : go->transform()->children()) CollectPreOrder(child->gameObject(), out);
}
// The header only declares the template, so each list type that other translation units pass needs
// an instantiation here, or linking fails.
template void CollectPreOrder(GameObject*, std::vector<GameObject*>&);
template void CollectPreOrder(GameObject*, PooledVector<GameObject*>&);

Scene* SceneForNewObjects(Engine& e) {
  Scene* target = e.buildingScene() ? e.buildingScene() : e.internals().activeScene;
  return target ? target : NewScene(e, "Untitled", -1);
}

void RunAwakeAndEnable(Behaviour* b, GameObject* go) {
  Engine& e = Engine::Get();
  Ref<Behaviour> alive(b);
  if (!b->awoken_) {
    // Set before the call, so that an Awake which switches its own object off and on does not run
    // a second time.
    b->awoken_ = true;
    Guard(b, "Awake", [&] { b->Awake(); });
  }
  // Everything is checked afresh because Awake may have deleted the behaviour, disabled it or
  // deactivated the object. A nested activation may also have enabled it already, which
  // enabledState_ shows.
  if (alive && b->enabled_ && !b->enabledState_ && go->activeInHierarchy()) EnableBehaviour(e, b);
}

void AddRoot(Scene* scene, GameObject* go) {
  // A null scene is ignored and a root already listed is not added twice, so callers need not
  // check.
  if (scene && std::find(scene->roots_.begin(), scene->roots_.end(), go) == scene->roots_.end())
    scene->roots_.push_back(go);
}

void RemoveRoot(Scene* scene, GameObject* go) {
  if (scene) std::erase(scene->roots_, go);
}

void SetSceneRecursive(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  for (Transform* child : go->transform()->children())
    SetSceneRecursive(child->gameObject(), scene);
}

void Awaken(Engine&, GameObject* root) {
  ScratchList<GameObject*> all;
  detail::CollectPreOrder(root, *all);
  // The whole tree goes live before the first Awake, so a callback that activates or extends an
  // object further down gets the normal behaviour at once. The loop below may then meet that
  // object again, and awoken_ and enabledState_ keep its callbacks from repeating.
  for (GameObject* go : *all) go->live_ = true;
  for (GameObject* go : *all) {
    if (!Ref<GameObject>(go) || go->destroyPending()) continue;
    if (go->activeInHierarchy()) OnBecameActive(go);
  }
}

void DestroyImmediate(Engine& e, GameObject* root) {
  ScratchList<GameObject*> all;
  detail::CollectPreOrder(root, *all);
  // Marking the whole tree first makes a Destroy of these objects from a callback a no-op, and
  // keeps SetActive and AddComponent from waking anything in it.
  for (GameObject* go : *all) go->destroyPending_ = true;
  // Disable first, then destroy, so that destroy callbacks see a quiet hierarchy.
  for (GameObject* go : *all) {
    if (go->live() && go->activeInHierarchy()) OnBecameInactive(e, go);
  }
  ScratchList<Component*> comps;
  for (GameObject* go : *all) {
    comps->assign(go->components().begin(), go->components().end());
    for (Component* c : *comps) {
      if (auto* b = AsBehaviour(c)) {
        StopRoutinesOf(e, b);
        // A behaviour that never had its Awake gets no OnDestroy either.
        if (b->awoken_) Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
      }
    }
  }
  // Modules hear of every object while the whole tree still exists, so they can follow its links
  // as they drop what they hold.
  for (GameObject* go : *all) {
    for (EngineModule* m : e.modules()) m->OnObjectDestroyed(*go);
  }
  // The surviving hierarchy lets go of the root before anything is deleted.
  Transform* t = root->transform();
  if (t->parent()) {
    t->DetachFromParent();
  } else {
    RemoveRoot(root->scene(), root);
  }
  // Children before parents; each object deletes its own components.
  for (auto it = all->rbegin(); it != all->rend(); ++it) {
    GameObject* go = *it;
    // The children are already deleted at this point, so the list holds dangling pointers and is
    // emptied before the transform goes.
    go->transform()->children_.clear();
    go->transform()->parent_ = nullptr;
    go->Unlist(e);
    delete go;
  }
}

}  // namespace detail

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::GameObject(std::string name, AdoptId id) : Object(id), name_(std::move(name)) {}

GameObject::~GameObject() {
  // In reverse order, so the transform, which Create puts first, outlives the other components.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) delete *it;
  detail::GiveName(std::move(name_));
}

void GameObject::Enlist(Engine& e) {
  auto& objects = e.internals().objects;
  listIndex_ = objects.size();
  objects.push_back(this);
}

void GameObject::Unlist(Engine& e) {
  auto& objects = e.internals().objects;
  if (listIndex_ >= objects.size() || objects[listIndex_] != this) return;
  // The last object fills the gap, so list order is not kept. Unlisting A from [A, B, C] moves C
  // to place 0, sets its listIndex_ to 0 and leaves [C, B].
  objects[listIndex_] = objects.back();
  objects[listIndex_]->listIndex_ = listIndex_;
  objects.pop_back();
}

void GameObject::SetLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  transform_->TellListeners(TransformChange::Layer);
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
  Engine& e = Engine::Get();
  auto* go = new GameObject(std::move(name));
  Transform* t = rect ? new RectTransform() : new Transform();
  t->gameObject_ = go;
  go->transform_ = t;
  go->components_.push_back(t);
  go->Enlist(e);
  Scene* target = detail::SceneForNewObjects(e);
  go->scene_ = target;
  // While a scene is being built the object is not live, so components added to it wait for
  // Awaken.
  go->live_ = e.buildingScene() == nullptr;
  detail::AddRoot(target, go);
  if (parent) t->SetParent(parent, false);
  return go;
}

void GameObject::AttachComponent(Component* c, Component* (*clone)(const Component&),
                                 unsigned steps) {
  c->gameObject_ = this;
  c->clone_ = clone;
  components_.push_back(c);
  auto* b = AsBehaviour(c);
  if (!b) return;
  b->steps_ = steps;
  // On a live, active object Awake runs before AddComponent returns, so it cannot see values the
  // caller sets on the returned component.
  if (live_ && activeInHierarchy_ && !destroyPending_) detail::RunAwakeAndEnable(b, this);
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RecomputeActive();
}

void GameObject::RecomputeActive() {
  Transform* p = transform_->parent();
  bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  // Children depend on this object only through activeInHierarchy_, so an unchanged value ends the
  // descent. Switching off a child of an inactive parent changes its activeSelf_ and runs no
  // callbacks.
  if (now == activeInHierarchy_) return;
  // Stored before the callbacks, so they and any nested SetActive see the new state.
  activeInHierarchy_ = now;
  if (live_ && !destroyPending_) {
    Engine& e = Engine::Get();
    if (now)
      OnBecameActive(this);
    else
      OnBecameInactive(e, this);
  }
  // A callback above may have changed our state again; children follow what holds now.
  detail::ScratchList<Transform*> children(transform_->children());
  for (Transform* child : *children)
    if (Ref<Transform>(child)) child->gameObject()->RecomputeActive();
}

bool GameObject::SendMessage(std::string_view operation, const std::string* text) {
  bool found = false;
  detail::ScratchList<Component*> comps(components_);
  for (Component* c : *comps) {
    auto* b = AsBehaviour(c);
    if (!b || !Ref<Behaviour>(b)) continue;
    // Whether text was given is part of the lookup; an empty string still counts as text.
    const Operation* op = b->operations().Find(operation, text != nullptr);
    if (!op) continue;
    found = true;
    detail::CallOperation(*b, *op, operation, text);
  }
  if (!found)
    Log::Error("SendMessage " + std::string(operation) + " has no receiver on \"" + name_ + "\"");
  return found;
}

namespace {

// Walks the child lists themselves, not copies, so visit must not create, destroy or move objects.
// Returning true ends the whole walk.
template <class Visit>
bool WalkTree(GameObject* go, Visit& visit) {
  if (visit(go)) return true;
  for (Transform* child : go->transform()->children())
    if (WalkTree(child->gameObject(), visit)) return true;
  return false;
}

// Pre-order over every object of the loaded scenes, kept objects last, until `visit` says
// stop. Without a heap: lookups run every frame.
template <class Visit>
bool WalkLoaded(Visit&& visit) {
  auto& in = Engine::Get().internals();
  for (auto& scene : in.scenes)
    for (GameObject* root : scene->rootObjects())
      if (WalkTree(root, visit)) return true;
  if (in.keptScene)
    for (GameObject* root : in.keptScene->rootObjects())
      if (WalkTree(root, visit)) return true;
  return false;
}

}  // namespace

GameObject* GameObject::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  // "Menu/Play" may start at any object named Menu, while "/Menu/Play" needs a root. For the
  // latter the slash is dropped, first becomes "Menu" and slash 4, which leaves "Play" for
  // Transform::Find.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  bool absolute = !path.empty() && path.front() == '/';
  if (absolute) {
    path.remove_prefix(1);
    slash = path.find('/');
    first = path.substr(0, slash);
  }
  GameObject* result = nullptr;
  WalkLoaded([&](GameObject* go) {
    if (!go->activeInHierarchy() || go->destroyPending() || go->name() != first) return false;
    if (absolute && go->transform()->parent()) return false;
    if (slash == std::string_view::npos) {
      result = go;
      return true;
    }
    Transform* t = go->transform()->Find(path.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) {
      result = t->gameObject();
      return true;
    }
    // A missing or inactive target does not end the search, since a later object of the same name
    // may have an active one.
    return false;
  });
  return result;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* result = nullptr;
  WalkLoaded([&](GameObject* go) {
    if (go->activeInHierarchy() && !go->destroyPending() && go->tag() == tag) {
      result = go;
      return true;
    }
    return false;
  });
  return result;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  WalkLoaded([&](GameObject* go) {
    if (go->activeInHierarchy() && !go->destroyPending() && go->tag() == tag) out.push_back(go);
    return false;
  });
  return out;
}

std::vector<GameObject*> Engine::AllSceneObjects() const {
  std::vector<GameObject*> out;
  auto add = [&](Scene* s) {
    for (GameObject* root : s->rootObjects()) detail::CollectPreOrder(root, out);
  };
  for (auto& s : internals_->scenes) add(s.get());
  if (internals_->keptScene) add(internals_->keptScene.get());
  return out;
}

// ---- destruction ---------------------------------------------------------------------------

void Destroy(GameObject* object, double delay) {
  if (!object) return;
  Engine& e = Engine::Get();
  auto& in = e.internals();
  // A delayed object is not marked, so lookups still find it and an earlier Destroy still works.
  // With game time at 10, a delay of 2 is due at 12; zero or less means now.
  if (delay > 0) {
    in.destroyLater.push_back({object->id(), Time::time() + delay});
    return;
  }
  if (object->destroyPending_) return;
  // Hides the object from lookups at once and keeps a second call from queuing it again, though it
  // exists until the flush.
  object->destroyPending_ = true;
  in.destroyNow.push_back(object->id());
}

void Destroy(Component* component, double delay) {
  if (!component) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroy: a transform cannot be removed from its object; destroy the object");
    return;
  }
  auto& in = Engine::Get().internals();
  // Components carry no pending mark, so GetComponent still returns this one until it is removed.
  if (delay > 0)
    in.destroyLater.push_back({component->id(), Time::time() + delay});
  else
    in.destroyNow.push_back(component->id());
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform()->parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: \"" + object->name() + "\"");
    return;
  }
  Engine& e = Engine::Get();
  auto& in = e.internals();
  if (!in.keptScene) {
    in.keptScene = std::make_unique<Scene>();
    in.keptScene->name_ = "DontDestroyOnLoad";
    in.keptScene->handle_ = -1;
    in.keptScene->loaded_ = true;
  }
  if (object->scene() == in.keptScene.get()) return;
  // Must come before SetSceneRecursive, as the old scene is read from the object itself.
  detail::RemoveRoot(object->scene(), object);
  detail::AddRoot(in.keptScene.get(), object);
  detail::SetSceneRecursive(object, in.keptScene.get());
}

}  // namespace engine
