#pragma once
// Identity of scene objects and components, and the weak handles (Ref) that name them: a
// process-wide table of slots with generations, so that a handle to a destroyed object reads as
// empty instead of dangling. While a hierarchy is copied, ids are mapped so that references inside
// it point into the copy. Main thread only; the table has no lock.
#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Pool.h"

namespace engine {

// Index into the process-wide object table plus the generation of that slot. A destroyed
// object bumps its slot's generation, so every id that named it stops resolving.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectId&) const = default;
  bool valid() const { return generation != 0; }
};

struct ObjectIdHash {
  size_t operator()(const ObjectId& id) const {
    return std::hash<uint64_t>()((uint64_t(id.index) << 32) | id.generation);
  }
};

class Object;

namespace detail {
Object* Resolve(ObjectId id);
}  // namespace detail

// Whether the id still names an object or component that has not been destroyed: for callers
// that remember ids without a handle.
inline bool IsAlive(ObjectId id) { return detail::Resolve(id) != nullptr; }

namespace detail {
ObjectId Allocate(Object* object);
void Release(ObjectId id);
ObjectId Reserve();
void Bind(ObjectId id, Object* object);

// While a hierarchy is cloned, ids of the originals map to the ids reserved for their copies,
// so references between cloned objects point at the clones. A sorted array in storage the
// caller keeps, where a hash map would ask the heap for every object and component.
struct CloneMap {
  using Ids =
      std::vector<std::pair<ObjectId, ObjectId>, PoolAllocator<std::pair<ObjectId, ObjectId>>>;
  explicit CloneMap(Ids& storage) : ids(storage) {}
  Ids& ids;  // (original, copy), by original once sealed

  void Add(ObjectId original, ObjectId copy) { ids.emplace_back(original, copy); }
  void Seal() {
    std::sort(ids.begin(), ids.end(),
              [](const auto& a, const auto& b) { return Less(a.first, b.first); });
  }
  // The copy's id, or an invalid id when the original is not part of the copy.
  ObjectId Find(ObjectId original) const {
    auto it =
        std::lower_bound(ids.begin(), ids.end(), original,
                         [](const auto& entry, ObjectId id) { return Less(entry.first, id); });
    return it != ids.end() && it->first == original ? it->second : ObjectId{};
  }

 private:
  static bool Less(ObjectId a, ObjectId b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  }
};
extern thread_local CloneMap* activeCloneMap;
inline ObjectId Remap(ObjectId id) {
  if (activeCloneMap) {
    if (ObjectId copy = activeCloneMap->Find(id); copy.valid()) return copy;
  }
  return id;
}
}  // namespace detail

// Base of everything a handle can name: scene objects and their components. Their memory comes
// from the pool (Pool.h): copies of templates made and destroyed in steady play reuse it.
class Object {
 public:
  Object();
  virtual ~Object();
  ObjectId id() const { return id_; }
  LANERUNNER_POOLED_NEW

 protected:
  // A copy is a new object; during a clone it takes the id reserved for it.
  Object(const Object& other);
  // Takes an id reserved earlier (clones of scene objects).
  struct AdoptId {
    ObjectId id;
  };
  explicit Object(AdoptId reserved);
  Object& operator=(const Object&) { return *this; }

 private:
  ObjectId id_;
};

// Weak, generation-checked handle. Reads as empty once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  Ref(const Ref& other) : id_(detail::Remap(other.id_)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : id_(detail::Remap(other.id())) {}
  Ref& operator=(const Ref& other) {
    id_ = detail::Remap(other.id_);
    return *this;
  }

  T* get() const { return static_cast<T*>(detail::Resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace engine
