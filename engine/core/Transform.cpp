/*
 * Stores placement relative to the parent and works out world values on demand. Setters write
 * local values and call MarkDirty, which tells listeners and marks the subtree; localToWorldMatrix
 * rebuilds a marked matrix when it is next read, parents first. World setters turn their input
 * into the parent's space and go through the local setters. SetParent moves a transform between a
 * parent's children_ and its scene's root list.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/EngineInternals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// In a clean chain a, b, c, moving a marks all three; moving it again before any matrix is read
// stops at a, since MarkDirty comes here only for a clean transform.
void Transform::MarkSubtreeDirty() {
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty(TransformChange::Parent);
}

// The link lives in the listener itself, so a listener can be on one list at a time, and only
// once.
void Transform::AddListener(TransformListener* listener) {
  listener->nextListener_ = listeners_;
  listeners_ = listener;
}

void Transform::RemoveListener(TransformListener* listener) {
  for (TransformListener** at = &listeners_; *at; at = &(*at)->nextListener_) {
    if (*at == listener) {
      *at = listener->nextListener_;
      listener->nextListener_ = nullptr;
      return;
    }
  }
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty(TransformChange::Position);
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty(TransformChange::Scale);
}

const Matrix4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation: (1,0,0) scaled by 2, turned 90 degrees
    // about z and moved by (5,0,0) lands on (5,2,0).
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vector3(localToWorldMatrix()[3]);
}

// Under an unturned parent at x 10 with scale 2, world x 14 becomes local x 2. The inverse exists
// only if no scale up the parent chain is 0.
void Transform::SetPosition(const Vector3& p) {
  SetLocalPosition(parent_ ? Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1))
                           : p);
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetRotation(q);
  SetPosition(p);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}

void Transform::Translate(const Vector3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
  Quaternion r = math::Euler(eulerDegrees);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

// Cuts the links only: listing the object among the roots and marking it dirty are left to the
// caller.
void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Log::Error("SetParent: \"" + gameObject()->name() +
               "\" cannot become a child of its own child");
    return;
  }
  // Read before the links change, as all three depend on the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  GameObject* go = gameObject();
  if (parent_) {
    DetachFromParent();
  } else {
    detail::RemoveRoot(go->scene(), go);
  }
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    detail::SetSceneRecursive(go, parent->gameObject()->scene());
  } else {
    detail::AddRoot(go->scene(), go);
  }
  if (worldPositionStays) {
    // World scale 2 under a parent of scale 4 gives 0.5; an axis on which the parent's scale is 0
    // gets 0 instead of a division by zero.
    Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1);
    localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
    MarkDirty(TransformChange::Hierarchy);
    SetRotation(worldRot);
    SetPosition(worldPos);
  } else {
    MarkDirty(TransformChange::Hierarchy);
  }
  go->RecomputeActive();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    auto& roots = gameObject()->scene()->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_->children_.push_back(this);
}

// Takes the first child of each name and does not go back: with two children "a" of which only the
// second has "b", "a/b" gives null. "a/" gives the child "a", and an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// Counts the transform itself as a match; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

}  // namespace engine
