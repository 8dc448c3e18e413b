#pragma once
// Draws its object's mesh with its materials; registers with the render service while enabled,
// which reads it in the render step. Main thread. An object without a mesh draws nothing.
#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws its object's MeshFilter mesh with its materials: material i draws the i-th part of
// the mesh when the mesh has parts, otherwise every material draws the whole mesh.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other) : Renderer(other) {}
  std::string_view className() const override { return "MeshRenderer"; }

  // The MeshFilter on the same object, if any.
  MeshFilter* filter() const;
  // The mesh's bounds in world space (empty at the object's position without a mesh).
  Mesh::Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  mutable Ref<MeshFilter> filter_;
  int registryIndex_ = -1;
};

}  // namespace engine
