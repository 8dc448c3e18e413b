/*
 * Ties a mesh renderer to the object it sits on: it finds the mesh through the object's
 * MeshFilter, derives world bounds from it, and enters or leaves the render service's list as it
 * is enabled and disabled.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

MeshFilter* MeshRenderer::filter() const {
  // The cached filter counts only while it still sits on this object; otherwise the component
  // lookup runs again and its result, null included, is stored.
  MeshFilter* f = filter_.get();
  if (f && f->gameObject() == gameObject()) return f;
  f = GetComponent<MeshFilter>();
  filter_ = f;
  return f;
}

Mesh::Bounds MeshRenderer::bounds() const {
  const Matrix4& m = transform()->localToWorldMatrix();
  MeshFilter* f = filter();
  if (!f || !f->sharedMesh() || f->sharedMesh()->vertices.empty()) {
    Vector3 p(m[3]);
    return {p, p};
  }
  Mesh::Bounds local = f->sharedMesh()->bounds();
  Mesh::Bounds out{Vector3(INFINITY), Vector3(-INFINITY)};
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick max over min for x, y and z: i = 5 gives (max.x, min.y, max.z).
    // All eight corners are needed because a rotation can make any of them the extreme one.
    Vector3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                   (i & 4) ? local.max.z : local.min.z};
    Vector3 w(m * Vector4(corner, 1));
    out.min = glm::min(out.min, w);
    out.max = glm::max(out.max, w);
  }
  return out;
}

void MeshRenderer::OnEnable() { Engine::Get().module<RenderSystem>().AddRenderer(this); }

void MeshRenderer::OnDisable() {
  if (auto* rs = Engine::Get().findModule<RenderSystem>()) rs->RemoveRenderer(this);
}

}  // namespace engine
