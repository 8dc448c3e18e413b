#pragma once
// The mesh an object's MeshRenderer draws, shared with every copy of the object. Data read in the
// render step; main thread.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Assets.h"

namespace engine {

// The mesh its object's MeshRenderer draws. The mesh is shared: clones draw the same one.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter&) = default;
  std::string_view className() const override { return "MeshFilter"; }

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
