#pragma once
// Raw images: a texture drawn straight into the rectangle through a UV rectangle; meshes made when
// the renderer asks in the render step. Main thread; nothing here fails.
#include <memory>

#include "engine/render/Assets.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A texture drawn straight into the rectangle, through uvRect (fractions of the texture).
class RawImage : public Graphic {
 public:
  RawImage() = default;
  RawImage(const RawImage&) = default;

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
  ui::Rect uvRect() const { return uvRect_; }
  void SetUvRect(ui::Rect r) { uvRect_ = r; }

  UIMesh BuildMesh(const ui::RectPlacement& placement) const;
  // Into `mesh`, whose storage is kept.
  void BuildMesh(const ui::RectPlacement& placement, UIMesh& mesh) const;

 private:
  std::shared_ptr<Texture2D> texture_;
  ui::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
