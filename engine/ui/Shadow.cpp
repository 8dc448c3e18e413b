#include "engine/ui/Shadow.h"

namespace engine {

void Shadow::ModifyMesh(UIMesh& mesh, Vector2 pixelsPerUnit) const {
  if (mesh.vertices.empty()) return;
  const std::vector<Vector2> offsets = Offsets();
  UIMesh out;
  out.vertices.reserve(mesh.vertices.size() * (offsets.size() + 1));
  out.indices.reserve(mesh.indices.size() * (offsets.size() + 1));
  auto append = [&](Vector2 offset, const Color* tint) {
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (UIVertex v : mesh.vertices) {
      v.position += offset;
      if (tint) {
        float a = useGraphicAlpha_ ? tint->a * v.color.a : tint->a;
        v.color = *tint;
        v.color.a = a;
      }
      out.vertices.push_back(v);
    }
    for (uint32_t i : mesh.indices) out.indices.push_back(base + i);
  };
  for (Vector2 offset : offsets) append(offset * pixelsPerUnit, &effectColor_);
  append({0, 0}, nullptr);
  mesh = std::move(out);
}

std::vector<Vector2> Outline::Offsets() const {
  Vector2 d = effectDistance();
  return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
}

namespace ui {

void ApplyMeshEffects(const Graphic& graphic, UIMesh& mesh, Vector2 pixelsPerUnit) {
  for (Shadow* effect : graphic.gameObject()->GetComponents<Shadow>())
    if (effect->isActiveAndEnabled()) effect->ModifyMesh(mesh, pixelsPerUnit);
}

}  // namespace ui
}  // namespace engine
