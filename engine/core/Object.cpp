#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace detail {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  bool inUse = false;
};

// Main thread only, like everything that touches scene objects.
// Room for the objects and components of a game's scenes from the start: a table that grows
// in play asks the heap for all of itself again.
constexpr size_t kSlotsRoom = 4 * kSceneObjectsRoom;

std::vector<Slot>& slots() {
  static std::vector<Slot> s = [] {
    std::vector<Slot> t(1);  // slot 0 is never used so a zero id is always empty
    t.reserve(kSlotsRoom);
    return t;
  }();
  return s;
}
std::vector<uint32_t>& freeList() {
  static std::vector<uint32_t> f = [] {
    std::vector<uint32_t> l;
    l.reserve(kSlotsRoom);
    return l;
  }();
  return f;
}

}  // namespace

thread_local CloneMap* activeCloneMap = nullptr;

Object* Resolve(ObjectId id) {
  auto& s = slots();
  if (id.index >= s.size()) return nullptr;
  const Slot& slot = s[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

ObjectId Reserve() {
  auto& s = slots();
  auto& f = freeList();
  uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.emplace_back();
  }
  s[index].inUse = true;
  s[index].object = nullptr;
  return {index, s[index].generation};
}

void Bind(ObjectId id, Object* object) { slots()[id.index].object = object; }

ObjectId Allocate(Object* object) {
  ObjectId id = Reserve();
  slots()[id.index].object = object;
  return id;
}

void Release(ObjectId id) {
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size()) return;
  Slot& slot = s[id.index];
  if (slot.generation != id.generation) return;
  slot.object = nullptr;
  slot.inUse = false;
  if (++slot.generation == 0) slot.generation = 1;
  freeList().push_back(id.index);
}

}  // namespace detail

Object::Object() : id_(detail::Allocate(this)) {}

Object::Object(const Object& other) {
  ObjectId reserved = detail::Remap(other.id_);
  if (reserved != other.id_) {
    id_ = reserved;
    detail::Bind(id_, this);
  } else {
    id_ = detail::Allocate(this);
  }
}

Object::Object(AdoptId reserved) : id_(reserved.id) { detail::Bind(id_, this); }

Object::~Object() { detail::Release(id_); }

}  // namespace engine
