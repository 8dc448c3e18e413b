#pragma once
// Scene objects: a name, tag, layer, active flags, a transform and components; found by name or
// tag among the active objects of the loaded scenes. Made with Create, copied with Instantiate,
// removed with Destroy, which takes effect at the frame's next flush point (after the step that
// asked), so no callback sees an object vanish under it. Main thread only. A message that no
// behaviour takes, or a copy of nothing, is logged and ignored.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
namespace detail {
void Awaken(Engine& e, GameObject* root);
void SetSceneRecursive(GameObject* go, Scene* scene);
}  // namespace detail

// A named node of a scene: a transform plus components. Made with Create(), cloned with
// Instantiate(), removed with Destroy().
class GameObject final : public Object {
 public:
  // A new object in the scene being built, or else in the active scene. With rect = true
  // its transform is a RectTransform (UI).
  static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr,
                            bool rect = false);
  static GameObject* CreateUI(std::string name, Transform* parent = nullptr) {
    return Create(std::move(name), parent, true);
  }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const ComponentList& components() const { return components_; }

  // Calls the named operation on every behaviour of this object. Returns false (and logs)
  // when none of them has it.
  bool SendMessage(std::string_view operation, const std::string* text);
  bool SendMessage(std::string_view operation) { return SendMessage(operation, nullptr); }
  bool SendMessage(std::string_view operation, const std::string& text) {
    return SendMessage(operation, &text);
  }

  // Lookups over the loaded scenes; active objects only.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  bool destroyPending() const { return destroyPending_; }
  bool live() const { return live_; }

  ~GameObject() override;

 private:
  friend class Engine;
  friend class Transform;
  friend class SceneManager;
  friend void detail::Awaken(Engine&, GameObject*);
  friend void detail::DestroyImmediate(Engine&, GameObject*);
  friend void detail::SetSceneRecursive(GameObject*, Scene*);
  friend GameObject* Instantiate(const GameObject*, Transform*);
  friend void Destroy(GameObject*, double);
  explicit GameObject(std::string name);
  GameObject(std::string name, AdoptId id);
  void AttachComponent(Component* c, Component* (*clone)(const Component&), unsigned steps);
  void RecomputeActive();
  // Joins the engine's list of objects; leaves it in constant time.
  void Enlist(Engine& e);
  void Unlist(Engine& e);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;  // built and awake-eligible (false while a scene or template is assembled)
  bool destroyPending_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  ComponentList components_;
  size_t listIndex_ = 0;  // place in the engine's list of objects
};

// Copies an object with its whole hierarchy. References between the copied objects point at
// the copies; references to anything else are kept.
GameObject* Instantiate(const GameObject* original, Transform* parent);
inline GameObject* Instantiate(const GameObject* original) {
  return Instantiate(original, nullptr);
}
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original,
                                                        Transform* parent = nullptr) {
  GameObject* go = Instantiate(original->gameObject(), parent);
  return go ? go->GetComponent<T>() : nullptr;
}

// Deferred to the end of the current step of the frame, or after delay seconds of game time.
void Destroy(GameObject* object, double delay = 0);
void Destroy(Component* component, double delay = 0);
inline void Destroy(const Ref<GameObject>& object, double delay = 0) {
  if (auto* o = object.get()) Destroy(o, delay);
}
// Keeps a root object (and its children) when another scene is loaded.
void DontDestroyOnLoad(GameObject* object);
// The creation step of a manager of which one is enough: the first one registers itself in
// `instance`; a later one, while the first lives, destroys its own object. True for the one kept.
template <class T>
bool KeepFirst(Ref<T>& instance, T* self) {
  if (instance && instance.get() != self) {
    Destroy(self->gameObject());
    return false;
  }
  instance = self;
  return true;
}
// The same for a manager that lives once per process: the one kept is also kept across scene
// loads.
template <class T>
bool KeepFirstAcrossLoads(Ref<T>& instance, T* self) {
  if (!KeepFirst(instance, self)) return false;
  DontDestroyOnLoad(self->gameObject());
  return true;
}

namespace detail {
void RunAwakeAndEnable(Behaviour* b, GameObject* go);
}

// ---- templates -------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  static_assert(!std::is_base_of_v<Transform, T>, "every object has exactly one transform");
  T* c = new T(std::forward<Args>(args)...);
  Component* (*clone)(const Component&) = nullptr;
  if constexpr (std::is_copy_constructible_v<T>) {
    clone = [](const Component& src) -> Component* { return new T(static_cast<const T&>(src)); };
  }
  AttachComponent(c, clone, StepsOf<T>());
  return c;
}

template <class T>
T* GameObject::GetComponent() const {
  for (Component* c : components_)
    if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i)
    if (T* t = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive))
      return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (int i = 0; i < transform_->childCount(); ++i) {
    auto sub = transform_->GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
