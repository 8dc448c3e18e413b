#pragma once
// Images: a sprite (or plain colour) drawn whole, sliced or partly filled; meshes made when the
// renderer asks in the render step. Main thread. Without a sprite the rectangle is drawn in the
// colour.
#include <memory>

#include "engine/render/Assets.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (or plain colour when there is none) drawn in the rectangle, whole or partly filled.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values per fill method.
  enum class OriginHorizontal { Left, Right };
  enum class OriginVertical { Bottom, Top };
  enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
  enum class Origin180 { Bottom, Left, Top, Right };
  enum class Origin360 { Bottom, Right, Top, Left };

  Image() = default;
  Image(const Image&) = default;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool value) { fillClockwise_ = value; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = math::Clamp01(amount); }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }

  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  // The part of the rectangle the sprite covers once preserveAspect has fitted it, in the
  // rectangle's own units (origin lower-left).
  ui::Rect DrawingRect(Vector2 rectSize) const;
  // The triangles to draw for this image at the given placement. Sliced images draw as simple
  // ones: sprites carry no border to slice by.
  UIMesh BuildMesh(const ui::RectPlacement& placement) const;
  // Into `mesh`, whose storage is kept.
  void BuildMesh(const ui::RectPlacement& placement, UIMesh& mesh) const;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
  bool preserveAspect_ = false;
};

}  // namespace engine
