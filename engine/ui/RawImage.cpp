/*
 * Builds a raw image's mesh: one quad over its whole rectangle, tinted with the draw color.
 */
#include "engine/ui/RawImage.h"

namespace engine {

UIMesh RawImage::BuildMesh(const ui::RectPlacement& placement) const {
  UIMesh mesh;
  BuildMesh(placement, mesh);
  return mesh;
}

void RawImage::BuildMesh(const ui::RectPlacement& placement, UIMesh& mesh) const {
  mesh.Clear();
  Color c = drawColor();
  // tx and ty run from 0 to 1; with uvRect x 0.25 and width 0.5, tx 1 samples at 0.75.
  auto vertex = [&](float tx, float ty) {
    return UIVertex{placement.ToScreen(placement.size * Vector2{tx, ty}),
                    {uvRect_.x + uvRect_.width * tx, uvRect_.y + uvRect_.height * ty},
                    c};
  };
  mesh.AddQuad(vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1));
}

}  // namespace engine
