#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Where a radial fill turns about, in the unit square of the drawing rectangle, where its sweep
// starts when going clockwise (degrees, counter-clockwise from +x) and how far it can go.
struct Radial {
  Vector2 center;
  float clockwiseStart;
  float total;
};

Radial RadialFor(Image::FillMethod method, int origin) {
  origin = ((origin % 4) + 4) % 4;
  switch (method) {
    case Image::FillMethod::Radial90: {
      static constexpr Radial k[4] = {
          {{0, 0}, 90, 90}, {{0, 1}, 0, 90}, {{1, 1}, -90, 90}, {{1, 0}, 180, 90}};
      return k[origin];
    }
    case Image::FillMethod::Radial180: {
      static constexpr Radial k[4] = {
          {{0.5f, 0}, 180, 180}, {{0, 0.5f}, 90, 180}, {{0.5f, 1}, 0, 180}, {{1, 0.5f}, -90, 180}};
      return k[origin];
    }
    default: {
      static constexpr Radial k[4] = {{{0.5f, 0.5f}, -90, 360},
                                      {{0.5f, 0.5f}, 0, 360},
                                      {{0.5f, 0.5f}, 90, 360},
                                      {{0.5f, 0.5f}, 180, 360}};
      return k[origin];
    }
  }
}

// Where a ray from c (inside or on the unit square) at the given angle leaves the square.
Vector2 ExitPoint(Vector2 c, float degrees) {
  constexpr float kEps = 1e-6f;
  float rad = degrees * math::kDeg2Rad;
  Vector2 d{std::cos(rad), std::sin(rad)};
  float t = 1e9f;
  if (d.x > kEps) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -kEps) t = std::min(t, -c.x / d.x);
  if (d.y > kEps) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -kEps) t = std::min(t, -c.y / d.y);
  Vector2 p = c + d * t;
  return {math::Clamp01(p.x), math::Clamp01(p.y)};
}

// The centre, then the rim from the sweep's start to its end: at most the two exits and the
// four corners. Fixed-size, since a draining fill is rebuilt every frame.
struct Fan {
  std::array<Vector2, 7> at{};
  size_t count = 0;
};

// The filled part of the unit square as a fan about the radial centre, counter-clockwise.
Fan RadialPolygon(const Radial& r, float amount, bool clockwise) {
  float sweep = r.total * amount;
  float lo = clockwise ? r.clockwiseStart - sweep : r.clockwiseStart - r.total;
  float hi = lo + sweep;
  std::array<std::pair<float, Vector2>, 6> rim{};
  size_t n = 0;
  rim[n++] = {lo, ExitPoint(r.center, lo)};
  constexpr Vector2 kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  constexpr float kEps = 1e-3f;
  for (Vector2 corner : kCorners) {
    Vector2 d = corner - r.center;
    if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x) * math::kRad2Deg;
    while (a < lo) a += 360;
    while (a >= lo + 360) a -= 360;
    if (a > lo + kEps && a < hi - kEps) rim[n++] = {a, corner};
  }
  rim[n++] = {hi, ExitPoint(r.center, hi)};
  // The corners between the exits, in angle order (at most four: an insertion sort).
  for (size_t i = 2; i + 1 < n; ++i)
    for (size_t j = i; j > 1 && rim[j].first < rim[j - 1].first; --j) std::swap(rim[j], rim[j - 1]);
  Fan out;
  out.at[out.count++] = r.center;
  for (size_t i = 0; i < n; ++i) out.at[out.count++] = rim[i].second;
  return out;
}

}  // namespace

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  if (!sprite_ || !rt) return;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({sprite_->width, sprite_->height});
}

ui::Rect Image::DrawingRect(Vector2 size) const {
  ui::Rect r{0, 0, size.x, size.y};
  if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced) return r;
  if (sprite_->width <= 0 || sprite_->height <= 0 || size.x <= 0 || size.y <= 0) return r;
  auto* rt = rectTransform();
  Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  float spriteRatio = sprite_->width / sprite_->height;
  if (spriteRatio > size.x / size.y) {
    float h = size.x / spriteRatio;
    r.y += (size.y - h) * pivot.y;
    r.height = h;
  } else {
    float w = size.y * spriteRatio;
    r.x += (size.x - w) * pivot.x;
    r.width = w;
  }
  return r;
}

UIMesh Image::BuildMesh(const ui::RectPlacement& placement) const {
  UIMesh mesh;
  BuildMesh(placement, mesh);
  return mesh;
}

void Image::BuildMesh(const ui::RectPlacement& placement, UIMesh& mesh) const {
  mesh.Clear();
  ui::Rect d = DrawingRect(placement.size);
  Vector2 uv0{0, 0}, uv1{1, 1};
  if (sprite_ && sprite_->texture) {
    Vector2 tex{static_cast<float>(sprite_->texture->width()),
                static_cast<float>(sprite_->texture->height())};
    uv0 = Vector2{sprite_->x, sprite_->y} / tex;
    uv1 = Vector2{sprite_->x + sprite_->width, sprite_->y + sprite_->height} / tex;
  }
  Color c = drawColor();
  // t runs over the unit square of the drawing rectangle.
  auto vertex = [&](Vector2 t) {
    return UIVertex{placement.ToScreen(Vector2{d.x, d.y} + Vector2{d.width, d.height} * t),
                    uv0 + (uv1 - uv0) * t, c};
  };
  auto quad = [&](Vector2 lo, Vector2 hi) {
    mesh.AddQuad(vertex(lo), vertex({hi.x, lo.y}), vertex(hi), vertex({lo.x, hi.y}));
  };

  if (type_ != Type::Filled) {
    quad({0, 0}, {1, 1});
    return;
  }
  if (fillAmount_ <= 0) return;
  switch (fillMethod_) {
    case FillMethod::Horizontal:
      if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right))
        quad({1 - fillAmount_, 0}, {1, 1});
      else
        quad({0, 0}, {fillAmount_, 1});
      break;
    case FillMethod::Vertical:
      if (fillOrigin_ == static_cast<int>(OriginVertical::Top))
        quad({0, 1 - fillAmount_}, {1, 1});
      else
        quad({0, 0}, {1, fillAmount_});
      break;
    default: {
      Fan fan = RadialPolygon(RadialFor(fillMethod_, fillOrigin_), fillAmount_, fillClockwise_);
      uint32_t center = mesh.AddVertex(vertex(fan.at[0]));
      uint32_t prev = mesh.AddVertex(vertex(fan.at[1]));
      for (size_t i = 2; i < fan.count; ++i) {
        uint32_t next = mesh.AddVertex(vertex(fan.at[i]));
        mesh.AddTriangle(center, prev, next);
        prev = next;
      }
      break;
    }
  }
}

}  // namespace engine
