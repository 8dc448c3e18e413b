/*
 * Splits quads into triangles and looks up a graphic's rectangle and root canvas on each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"

namespace engine {

void UIMesh::AddQuad(const UIVertex& ll, const UIVertex& lr, const UIVertex& ur,
                     const UIVertex& ul) {
  uint32_t a = AddVertex(ll), b = AddVertex(lr), c = AddVertex(ur), d = AddVertex(ul);
  AddTriangle(a, b, c);
  // Reuses c and a, so four vertices serve both triangles.
  AddTriangle(c, d, a);
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return ui::RootCanvasOf(gameObject()); }

}  // namespace engine
