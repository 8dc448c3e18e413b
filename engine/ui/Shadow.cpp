/*
 * Multiplies a graphic's mesh into tinted, shifted copies followed by the original.
 * ApplyMeshEffects runs each active effect on the object over the same mesh, so a later effect
 * also copies what earlier ones added: a shadow and then an outline turn 4 vertices into 8 and
 * then 40. ModifyMesh asks the virtual Offsets how many copies to make and where, which is all
 * that Outline changes.
 */
#include "engine/ui/Shadow.h"

#include <algorithm>

namespace engine {

void Shadow::ModifyMesh(UIMesh& mesh, Vector2 pixelsPerUnit) const {
  if (mesh.vertices.empty()) return;
  const OffsetList offsets = Offsets();
  const auto copies = static_cast<size_t>(offsets.count);
  if (copies == 0) return;
  const size_t vertexCount = mesh.vertices.size();
  const size_t indexCount = mesh.indices.size();
  // In place, so the mesh's capacity from earlier frames is reused: the original goes to the
  // end, the copies fill the space before it.
  mesh.vertices.resize(vertexCount * (copies + 1));
  mesh.indices.resize(indexCount * (copies + 1));
  std::copy_backward(mesh.vertices.begin(), mesh.vertices.begin() + vertexCount,
                     mesh.vertices.end());
  std::copy_backward(mesh.indices.begin(), mesh.indices.begin() + indexCount, mesh.indices.end());
  // Taken after the resizes, which may move the storage.
  const UIVertex* original = mesh.vertices.data() + copies * vertexCount;
  const uint32_t* originalIndices = mesh.indices.data() + copies * indexCount;
  for (size_t c = 0; c < copies; ++c) {
    Vector2 offset = offsets.at[c] * pixelsPerUnit;
    for (size_t i = 0; i < vertexCount; ++i) {
      UIVertex v = original[i];
      v.position += offset;
      // An effect alpha of 0.5 on a vertex alpha of 0.5 gives 0.25, so the copies fade with the
      // graphic.
      float a = useGraphicAlpha_ ? effectColor_.a * v.color.a : effectColor_.a;
      v.color = effectColor_;
      v.color.a = a;
      mesh.vertices[c * vertexCount + i] = v;
    }
    auto base = static_cast<uint32_t>(c * vertexCount);
    for (size_t i = 0; i < indexCount; ++i)
      mesh.indices[c * indexCount + i] = base + originalIndices[i];
  }
  // The original's indices still count from 0, so they are shifted to where its vertices now
  // start: 16 for 4 vertices and 4 copies. This comes last because the loop above reads them
  // unshifted.
  auto base = static_cast<uint32_t>(copies * vertexCount);
  for (size_t i = 0; i < indexCount; ++i) mesh.indices[copies * indexCount + i] += base;
}

Shadow::OffsetList Outline::Offsets() const {
  Vector2 d = effectDistance();
  return {{Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}}, 4};
}

namespace ui {

void ApplyMeshEffects(const Graphic& graphic, UIMesh& mesh, Vector2 pixelsPerUnit) {
  for (Component* c : graphic.gameObject()->components())
    if (auto* effect = dynamic_cast<Shadow*>(c); effect && effect->isActiveAndEnabled())
      effect->ModifyMesh(mesh, pixelsPerUnit);
}

}  // namespace ui
}  // namespace engine
