#pragma once
// Shadow and outline effects: copies of a graphic's mesh beneath it, made when the renderer asks
// in the render step. Main thread; nothing here fails.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Draws copies of the graphic's mesh beneath it, offset and tinted. Effects on one object apply
// in component order, each to the mesh the previous ones produced.
class Shadow : public Behaviour {
 public:
  Shadow() = default;
  Shadow(const Shadow&) = default;

  Color effectColor() const { return effectColor_; }
  void SetEffectColor(Color c) { effectColor_ = c; }
  // Canvas units; the renderer's mesh is in pixels, so ModifyMesh takes the scale.
  Vector2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 d) { effectDistance_ = d; }
  // The copies keep the graphic's own alpha multiplied in.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool value) { useGraphicAlpha_ = value; }

  // Canvas-unit offsets of the copies: at most four, without a heap, since a text's effects
  // run again whenever its words change.
  struct OffsetList {
    std::array<Vector2, 4> at{};
    int count = 0;
  };
  virtual OffsetList Offsets() const { return {{effectDistance_}, 1}; }
  // Puts the copies before the original vertices, so they are drawn first.
  void ModifyMesh(UIMesh& mesh, Vector2 pixelsPerUnit) const;

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

// A shadow in the four diagonal directions: an outline around text.
class Outline : public Shadow {
 public:
  Outline() = default;
  Outline(const Outline&) = default;
  OffsetList Offsets() const override;
};

namespace ui {
// Applies the active and enabled shadow effects on the graphic's object to its mesh.
void ApplyMeshEffects(const Graphic& graphic, UIMesh& mesh, Vector2 pixelsPerUnit);
}  // namespace ui

}  // namespace engine
