/*
 * Computes desert pictures pixel by pixel from a small palette for each sky. Desert keeps every
 * finished texture in a static array, so Paint runs once per sky, on the first request.
 * PromotionalPictures makes new sprites on each call, but they share those kept textures.
 */
#include "content/shell/ShellArt.h"

#include <array>
#include <cmath>
#include <string>

namespace content::shell {

namespace {

using engine::Color;

// The sun's place is given in fractions of the picture, with y counted up from the bottom.
struct Palette {
  const char* name;
  Color skyTop, skyLow, sun, farDune, nearDune;
  float sunX, sunY;
};

// The sky's enum value is the row index, so the rows must keep the order of Sky: Night is 3 and
// takes the fourth row.
const Palette& PaletteOf(Sky sky) {
  static const std::array<Palette, 4> palettes = {{
      {"Dawn",
       {0.35f, 0.45f, 0.78f, 1},
       {0.98f, 0.70f, 0.52f, 1},
       {1, 0.93f, 0.7f, 1},
       {0.80f, 0.55f, 0.40f, 1},
       {0.92f, 0.68f, 0.42f, 1},
       0.72f,
       0.55f},
      {"Noon",
       {0.25f, 0.55f, 0.92f, 1},
       {0.70f, 0.86f, 0.98f, 1},
       {1, 1, 0.88f, 1},
       {0.88f, 0.72f, 0.45f, 1},
       {0.96f, 0.82f, 0.52f, 1},
       0.3f,
       0.8f},
      {"Dusk",
       {0.28f, 0.16f, 0.42f, 1},
       {0.95f, 0.45f, 0.30f, 1},
       {1, 0.62f, 0.3f, 1},
       {0.55f, 0.30f, 0.32f, 1},
       {0.72f, 0.42f, 0.32f, 1},
       0.5f,
       0.42f},
      {"Night",
       {0.04f, 0.05f, 0.16f, 1},
       {0.16f, 0.20f, 0.40f, 1},
       {0.95f, 0.95f, 0.85f, 1},
       {0.22f, 0.20f, 0.32f, 1},
       {0.32f, 0.28f, 0.40f, 1},
       0.78f,
       0.78f},
  }};
  return palettes[static_cast<size_t>(sky)];
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

std::shared_ptr<engine::Texture2D> Paint(const Palette& p) {
  constexpr int w = 256, h = 144;
  auto t = std::make_shared<engine::Texture2D>(std::string("ShellDesert") + p.name, w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The half samples pixel centres, so u and v stay strictly between 0 and 1.
      float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
      // Two rows of dunes, the nearer one lower and lighter.
      float far = 0.36f + 0.05f * std::sin(u * 9.0f + 1.3f) + 0.03f * std::sin(u * 23.0f);
      // This crest lies between 0.14 and 0.30 and the far one between 0.28 and 0.44. They can
      // overlap slightly, so the nearer is tested first.
      float near = 0.22f + 0.06f * std::sin(u * 6.0f + 4.0f) + 0.02f * std::sin(u * 17.0f + 2.0f);
      Color c;
      if (v < near) {
        // Darkens from nothing at the crest to a quarter black at the bottom edge.
        c = Mix(p.nearDune, {0, 0, 0, 1}, 0.25f * (near - v) / near);
      } else if (v < far) {
        c = p.farDune;
      } else {
        c = Mix(p.skyLow, p.skyTop, (v - far) / (1 - far));
        // Scaling x by 16/9 keeps the sun round. Its glow fades from 0.07 to 0.12: at 0.095 it is
        // half sun, half sky. Dunes hide it, as only sky pixels get here.
        float d = std::hypot((u - p.sunX) * 16.0f / 9.0f, v - p.sunY);
        if (d < 0.07f)
          c = p.sun;
        else if (d < 0.12f)
          c = Mix(p.sun, c, (d - 0.07f) / 0.05f);
      }
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

}  // namespace

std::shared_ptr<engine::Texture2D> Desert(Sky sky) {
  static std::array<std::shared_ptr<engine::Texture2D>, 4> made;
  auto& t = made[static_cast<size_t>(sky)];
  if (!t) t = Paint(PaletteOf(sky));
  return t;
}

std::vector<std::shared_ptr<engine::Sprite>> PromotionalPictures() {
  std::vector<std::shared_ptr<engine::Sprite>> out;
  for (Sky sky : {Sky::Noon, Sky::Dusk, Sky::Night})
    out.push_back(engine::Sprite::Create(Desert(sky)));
  return out;
}

}  // namespace content::shell
