// Copies of object hierarchies (templates and scene objects). A copy's references to objects
// and components inside the copied hierarchy point into the copy: ids of the whole copy are
// reserved first and mapped while the components are copied.
#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reuse.h"
#include "engine/core/Transform.h"

namespace engine {

// Works in passes: collect the sources, reserve an id for each object and component, build the
// copies under those ids, then attach the tree to a scene and wake it. Returns null only for a
// null original.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original) {
    Log::Error("Instantiate: the object to copy is missing");
    return nullptr;
  }
  Engine& e = Engine::Get();
  detail::ScratchList<GameObject*> sources;
  detail::CollectPreOrder(const_cast<GameObject*>(original), *sources);

  detail::ScratchList<std::pair<ObjectId, ObjectId>> ids;
  detail::CloneMap map(*ids);
  for (GameObject* go : *sources) {
    map.Add(go->id(), detail::Reserve());
    for (Component* c : go->components()) map.Add(c->id(), detail::Reserve());
  }
  map.Seal();

  detail::ScratchList<GameObject*> copies;
  // Set only while components are being cloned, and cleared after the loop so that later work
  // doesn't map ids through this copy.
  detail::activeCloneMap = &map;
  for (GameObject* src : *sources) {
    // Only the root is given the "(Clone)" suffix; children pass an empty one.
    std::string name = detail::TakeName(src->name(), src == original ? "(Clone)" : "");
    auto* go = new GameObject(std::move(name), GameObject::AdoptId{map.Find(src->id())});
    go->tag_ = src->tag_;
    go->layer_ = src->layer_;
    go->activeSelf_ = src->activeSelf_;
    // The transform is cloned apart from the other components and goes first in components_; the
    // component loop below skips it.
    Transform* t = src->transform()->CloneTransform();
    t->gameObject_ = go;
    t->clone_ = src->transform()->clone_;
    go->transform_ = t;
    go->components_.reserve(src->components().size());
    go->components_.push_back(t);
    go->Enlist(e);
    if (src != original) {
      Transform* srcParent = src->transform()->parent();
      // Needs the parent's copy to exist already, so sources must list parents before their
      // children.
      auto* parentCopy = static_cast<Transform*>(detail::Resolve(map.Find(srcParent->id())));
      t->parent_ = parentCopy;
      parentCopy->children_.push_back(t);
    }
    for (Component* c : src->components()) {
      if (c == src->transform()) continue;
      if (!c->clone_) {
        Log::Error("Instantiate: component " + std::string(c->className()) + " of \"" +
                   src->name() + "\" cannot be copied");
        continue;
      }
      Component* copy = c->clone_(*c);
      copy->gameObject_ = go;
      // Carried over so that the copy can itself be instantiated.
      copy->clone_ = c->clone_;
      go->components_.push_back(copy);
      if (auto* b = AsBehaviour(copy)) b->steps_ = static_cast<const Behaviour*>(c)->steps();
    }
    copies->push_back(go);
  }
  detail::activeCloneMap = nullptr;
  // A component that could not be copied leaves its reserved id without an object; such ids are
  // given back here.
  for (auto& [from, to] : map.ids)
    if (!detail::Resolve(to)) detail::Release(to);

  GameObject* root = copies->front();
  Scene* target = detail::SceneForNewObjects(e);
  for (GameObject* go : *copies) go->scene_ = target;
  detail::AddRoot(target, root);
  if (parent) root->transform()->SetParent(parent, false);
  // Cached activity flags follow the copy's own hierarchy now.
  for (GameObject* go : *copies) {
    // Parents come first in copies, so a parent's flag is settled before its children read it:
    // under an inactive root, a child with activeSelf_ true still gets false.
    Transform* p = go->transform()->parent();
    go->activeInHierarchy_ = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    go->live_ = false;
  }
  // During a scene build the copy stays asleep; the overload below uses this to delay waking.
  if (!e.buildingScene()) detail::Awaken(e, root);
  return root;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  Engine& e = Engine::Get();
  // Place the copy before it wakes, so Awake sees where it is.
  Scene* saved = e.buildingScene();
  GameObject* go = nullptr;
  // Building into the scene keeps the inner call from waking the copy before it is placed.
  e.BuildInto(detail::SceneForNewObjects(e), [&] { go = Instantiate(original, parent); });
  if (!go) return nullptr;
  go->transform()->SetPositionAndRotation(position, rotation);
  // If a build was already under way before this call, waking is left to it.
  if (!saved) detail::Awaken(e, go);
  return go;
}

}  // namespace engine
