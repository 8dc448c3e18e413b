#pragma once
// Graphics, what the UI draws: colour, raycast target, the canvas they belong to, and their
// triangles in screen pixels, made when the renderer asks in the render step. Main thread; nothing
// here fails.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace engine {

class Canvas;

// Geometry of a UI graphic in screen pixels, ready for the renderer: positions, texture
// coordinates (0..1 over the texture) and vertex colours with the graphic's alpha folded in.
struct UIVertex {
  Vector2 position{0, 0};
  Vector2 uv{0, 0};
  Color color = Color::White();
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;  // triangles

  bool empty() const { return indices.empty(); }
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  uint32_t AddVertex(const UIVertex& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
  // Corners in order lower-left, lower-right, upper-right, upper-left.
  void AddQuad(const UIVertex& ll, const UIVertex& lr, const UIVertex& ur, const UIVertex& ul);
};

// Something the UI draws in its rectangle; the base of images and texts. A graphic with
// raycastTarget takes pointer presses within its rectangle, even where it is transparent.
class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  // A multiplier on the colour's alpha kept apart from the authored colour, so that controls
  // (a toggle's check mark) can fade a graphic without losing the colour it was given.
  float canvasAlpha() const { return canvasAlpha_; }
  void SetCanvasAlpha(float alpha) { canvasAlpha_ = math::Clamp01(alpha); }
  // The colour the renderer draws with.
  Color drawColor() const {
    Color c = color_;
    c.a *= canvasAlpha_;
    return c;
  }

  RectTransform* rectTransform() const;
  // The root canvas the graphic is drawn on, if any.
  Canvas* canvas() const;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  float canvasAlpha_ = 1;
};

}  // namespace engine
