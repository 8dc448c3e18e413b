/*
 * Paints small square pictures by testing points against formulas. Icon asks Covers about nine
 * points in each pixel and turns the share of hits into alpha, and Fill goes the same way with a
 * plain disc. Finished textures stay in one map keyed by name alone, so a repeated name returns
 * the first picture, whatever glyph, colour or size is asked for the second time.
 */
#include "content/art/Icons.h"

#include <cmath>
#include <functional>
#include <map>

namespace content::art {

namespace {

using engine::Color;

// Coverage of a glyph at a point of the unit square (0..1 each way, y up).
bool Covers(Glyph g, float x, float y) {
  float cx = x - 0.5f, cy = y - 0.5f;
  float r = std::sqrt(cx * cx + cy * cy);
  auto box = [&](float x0, float y0, float x1, float y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
  };
  switch (g) {
    case Glyph::Disc:
      return r < 0.45f;
    case Glyph::Ring:
      return r < 0.45f && r > 0.3f;
    case Glyph::Magnet:
      // The legs span the same x as the arc's ends (0.5 - 0.4 = 0.1 to 0.5 - 0.22 = 0.28) and
      // overlap it slightly in y, so no gap shows at the joint.
      return (r < 0.4f && r > 0.22f && cy > -0.02f) || box(0.1f, 0.2f, 0.28f, 0.5f) ||
             box(0.72f, 0.2f, 0.9f, 0.5f);
    case Glyph::Wing:
      return (cy < 0.1f && cy > -0.25f + 0.5f * std::abs(cx)) || box(0.42f, 0.3f, 0.58f, 0.6f);
    case Glyph::Shoe:
      return box(0.15f, 0.2f, 0.85f, 0.38f) || box(0.15f, 0.38f, 0.45f, 0.7f);
    case Glyph::Star: {
      float a = std::atan2(cy, cx);
      // The edge swings between 0.25 and 0.45 five times round the circle. Straight up the cosine
      // is 1, so one point of the star stands at the top.
      float edge = 0.25f + 0.2f * std::cos(5 * a - 1.5708f) * 0.5f + 0.1f;
      return r < edge;
    }
    case Glyph::Book:
      return box(0.2f, 0.15f, 0.8f, 0.85f) && !box(0.48f, 0.2f, 0.52f, 0.8f);
    case Glyph::Pipe:
      return box(0.2f, 0.45f, 0.75f, 0.55f) || (std::hypot(x - 0.78f, y - 0.42f) < 0.14f);
    case Glyph::Gem:
      return std::abs(cx) + std::abs(cy) * 0.8f < 0.38f;
    case Glyph::Bar:
      return box(0.15f, 0.3f, 0.85f, 0.6f) && (y - 0.3f) < 0.6f * (1 - std::abs(cx) * 0.6f);
    case Glyph::Kalyan:
      return std::hypot(cx, y - 0.3f) < 0.2f || box(0.45f, 0.45f, 0.55f, 0.85f);
    case Glyph::Lamp:
      return (std::hypot(cx * 0.7f, y - 0.35f) < 0.2f) || box(0.6f, 0.38f, 0.9f, 0.45f) ||
             box(0.45f, 0.5f, 0.55f, 0.62f);
    case Glyph::Urn:
      return std::hypot(cx * 0.9f, y - 0.4f) < 0.28f || box(0.38f, 0.65f, 0.62f, 0.85f);
    case Glyph::Vase:
      return std::abs(cx) < 0.1f + 0.18f * std::sin(y * 3.1f) && y > 0.1f && y < 0.9f;
    case Glyph::Pause:
      return box(0.25f, 0.2f, 0.42f, 0.8f) || box(0.58f, 0.2f, 0.75f, 0.8f);
    case Glyph::Gift:
      return (box(0.2f, 0.15f, 0.8f, 0.65f) && !box(0.46f, 0.15f, 0.54f, 0.65f)) ||
             box(0.15f, 0.65f, 0.85f, 0.78f);
  }
  return false;
}

std::map<std::string, std::shared_ptr<engine::Texture2D>>& Painted() {
  static std::map<std::string, std::shared_ptr<engine::Texture2D>> m;
  return m;
}

}  // namespace

std::shared_ptr<engine::Texture2D> Icon(const std::string& name, Glyph glyph, Color color,
                                        int size) {
  auto& painted = Painted();
  if (auto it = painted.find(name); it != painted.end()) return it->second;
  auto t = std::make_shared<engine::Texture2D>(name, size, size);
  // Three by three points sit at 1/6, 1/2 and 5/6 of a pixel each way; 5 hits of 9 give an alpha
  // of about 0.56.
  const int samples = 3;  // soft edges
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int hits = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          hits += Covers(glyph, (px + (sx + 0.5f) / samples) / size,
                         (py + (sy + 0.5f) / samples) / size);
      float a = static_cast<float>(hits) / (samples * samples);
      // Uncovered pixels keep the glyph's colour with alpha 0, so smoothing between neighbours
      // brings in no foreign tint at the edge.
      t->SetPixel(px, py, {color.r, color.g, color.b, a * color.a});
    }
  }
  painted[name] = t;
  return t;
}

std::shared_ptr<engine::Texture2D> Fill(const std::string& name, Color color) {
  return Icon(name, Glyph::Disc, color, 64);
}

}  // namespace content::art
