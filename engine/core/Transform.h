#pragma once
// Position, rotation and scale of an object relative to its parent, and the parent-child
// hierarchy. World values are worked out from the parents when read and kept until a parent moves.
// Services that keep something of a transform's world placement (the collision world) listen to
// it and hear of each change as it happens, with what changed. Main thread only. A parent change
// that would make a loop is logged and refused.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Engine;
namespace detail {
void DestroyImmediate(Engine& e, GameObject* go);
}

enum class Space { World, Self };

// What changed of a transform's world placement, as its listeners hear it.
enum class TransformChange : uint8_t {
  Position,   // its own local position
  Rotation,   // its own local rotation, and nothing else of it
  Scale,      // its own local scale
  Parent,     // a parent's placement: any of its world values may have moved
  Hierarchy,  // it has another parent (or none)
  Layer       // not the placement: its object's layer, for services that sort by it
};

// Hears of the changes of one transform's world placement. The service that attaches it owns
// it and detaches it before it goes; the transform only calls it.
class TransformListener {
 public:
  virtual void TransformChanged(TransformChange change) = 0;

 protected:
  virtual ~TransformListener() = default;
  // Whether a turn of the transform's own rotation, and nothing else of it, concerns this
  // listener: a sphere about its object's origin looks the same however it turns, and a coin
  // that spins in every frame should not call for it.
  void HearTurns(bool hear) { hearsTurns_ = hear; }

 private:
  friend class Transform;
  TransformListener* nextListener_ = nullptr;
  bool hearsTurns_ = true;
};

using TransformList = std::vector<Transform*, PoolAllocator<Transform*>>;

// Position, rotation and scale of an object relative to its parent, and the hierarchy.
class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override = default;
  std::string_view className() const override { return "Transform"; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty(TransformChange::Rotation);
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  Transform* parent() const { return parent_; }
  // Keeps the world placement when worldPositionStays, else the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const TransformList& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  // Named child; "a/b" walks down the path. Inactive children count.
  Transform* Find(std::string_view path) const;
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;

  // A copy of the local placement (of the right transform kind) for a clone.
  virtual Transform* CloneTransform() const { return new Transform(*this); }

  // Listeners hear of every later change of this transform's world placement.
  void AddListener(TransformListener* listener);
  void RemoveListener(TransformListener* listener);

 protected:
  // Copies only the local placement; the hierarchy is rebuilt by the clone.
  Transform(const Transform& o)
      : Component(o),
        localPosition_(o.localPosition_),
        localRotation_(o.localRotation_),
        localScale_(o.localScale_) {}

 protected:
  // Listeners hear every change, also one of a transform whose matrix nobody has read since its
  // last change. A dirty transform's whole subtree is dirty already, and its listeners have heard
  // of it: only reading a matrix makes a transform clean, and that makes its parents clean too.
  // Inline: a spinning pickup comes here in every frame.
  void MarkDirty(TransformChange change) {
    TellListeners(change);
    if (!dirty_) MarkSubtreeDirty();
  }
  void TellListeners(TransformChange change) {
    for (TransformListener* l = listeners_; l; l = l->nextListener_)
      if (l->hearsTurns_ || change != TransformChange::Rotation) l->TransformChanged(change);
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend class SpinSystem;
  friend void detail::DestroyImmediate(Engine&, GameObject*);
  friend GameObject* Instantiate(const GameObject*, Transform*);
  void DetachFromParent();
  void MarkSubtreeDirty();
  // SetLocalRotation of a rotation that is normalized already: spins give one to many.
  void SetNormalizedLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    MarkDirty(TransformChange::Rotation);
  }

  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  TransformList children_;
  TransformListener* listeners_ = nullptr;
  mutable Matrix4 world_{1.f};
  mutable bool dirty_ = true;
};

}  // namespace engine
