#pragma once
// The base of what makes an object visible: its materials (shared, or its own copy once asked
// for) and whether it is drawn; read in the render step. Main thread. Asked for its own material
// without having one, a renderer makes a fresh default one.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Assets.h"

namespace engine {

class RenderSystem;

// A renderer's materials, one per slot. Pooled: renderers are copied all through a run.
using MaterialList =
    std::vector<std::shared_ptr<Material>, PoolAllocator<std::shared_ptr<Material>>>;

// What makes an object visible: its materials, whether it is drawn. The base of the
// concrete renderers, so that game code can reach the materials of whatever draws an object.
class Renderer : public Behaviour {
 public:
  // The materials as assigned; shared with every other renderer that was given them.
  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const MaterialList& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // The first material as this renderer's own copy, made from the shared one the first time it
  // is asked for, so that changing it changes this object only. A renderer without material
  // gets a fresh default one.
  const std::shared_ptr<Material>& material();
  // Every slot as this renderer's own copy.
  const MaterialList& materials();
  // True when the slot holds a copy this renderer made.
  bool ownsMaterial(size_t slot) const;

 protected:
  Renderer() = default;
  // A clone shares the materials it was given (copies included) and owns none of them.
  Renderer(const Renderer& other) : Behaviour(other), materials_(other.materials_) {}

 private:
  void MakeOwnCopy(size_t slot);

  MaterialList materials_;
  std::vector<const Material*, PoolAllocator<const Material*>> owned_;  // copies by material()
};

}  // namespace engine
