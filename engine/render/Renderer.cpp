/*
 * Holds a renderer's material slots and replaces a shared material by a private copy when the
 * non-const accessors ask for it. The pointers in owned_ tell copies from shared materials, so a
 * second request returns the same copy.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
// sharedMaterial returns a reference, so the empty case needs a null pointer that outlives the
// call.
const std::shared_ptr<Material> kNoMaterial;
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  return materials_.empty() ? kNoMaterial : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty())
    materials_.push_back(std::move(material));
  else
    materials_.front() = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_.assign(std::make_move_iterator(materials.begin()),
                    std::make_move_iterator(materials.end()));
}

// Ownership follows the material, not the slot: assigning a shared material over a copy makes the
// slot count as shared again.
bool Renderer::ownsMaterial(size_t slot) const {
  return slot < materials_.size() && materials_[slot] &&
         std::find(owned_.begin(), owned_.end(), materials_[slot].get()) != owned_.end();
}

void Renderer::MakeOwnCopy(size_t slot) {
  if (ownsMaterial(slot)) return;
  std::shared_ptr<Material>& m = materials_[slot];
  if (m) {
    auto copy = std::make_shared<Material>(*m);
    copy->SetName(m->name() + " (Instance)");
    m = std::move(copy);
  } else {
    m = std::make_shared<Material>("Default-Material (Instance)");
  }
  owned_.push_back(m.get());
}

const std::shared_ptr<Material>& Renderer::material() {
  // MakeOwnCopy indexes the slot without a check, so slot 0 has to exist first.
  if (materials_.empty()) materials_.emplace_back();
  MakeOwnCopy(0);
  return materials_.front();
}

const MaterialList& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) MakeOwnCopy(i);
  return materials_;
}

}  // namespace engine
