// What the figure wears on its head: four helmets (an explorer's pith helmet, a turban, a fez
// and a golden crested helmet from a treasure vault), the pith helmet again fitted over the
// third character's curls, the second character's beard, the golden sunglasses and the fourth
// character's smiling mask. Each sits about the object the outfit placed on the head.
#include <cmath>

#include "content/art/MeshKit.h"
#include "content/runner/Looks.h"

namespace content::looks {

namespace {

using art::MeshKit;
using art::Shade;
using engine::Color;
using engine::Vector3;

constexpr Color kKhaki{0.90f, 0.82f, 0.62f, 1};
constexpr Color kTurban{0.96f, 0.93f, 0.86f, 1};
constexpr Color kIndigo{0.20f, 0.26f, 0.58f, 1};
constexpr Color kFez{0.78f, 0.12f, 0.14f, 1};
constexpr Color kPlume{0.86f, 0.13f, 0.12f, 1};
constexpr Color kMask{0.97f, 0.95f, 0.90f, 1};
constexpr Color kBeard{0.50f, 0.46f, 0.43f, 1};
constexpr Color kLens{0.10f, 0.12f, 0.17f, 1};

// The button's centre at 0.285 sits just over the top of the dome, which is its centre plus its
// height: -0.03 + 0.31 = 0.28. Change the dome and the button has to move with it.
std::shared_ptr<engine::Mesh> PithHelmet() {
  MeshKit k("PithHelmet");
  k.Dome({0, -0.03f, 0}, {0.31f, 0.31f, 0.33f}, kKhaki, 10, 3);
  k.Rod({0, -0.035f, 0}, {0, 0.05f, 0}, 0.322f, 0.318f, colour::kLeather, 10);
  k.Rod({0, -0.07f, 0}, {0, -0.04f, 0}, 0.47f, 0.45f, Shade(kKhaki, 0.88f), 12, 1.1f);
  k.Ball({0, 0.285f, 0}, Vector3(0.045f), Shade(kKhaki, 0.8f), 6, 3);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Turban() {
  MeshKit k("Turban");
  k.Ring({0, 0.0f, 0}, 0.25f, 0.09f, 0.075f, kTurban, 12, 6);
  k.Ring({0, 0.11f, -0.01f}, 0.2f, 0.09f, 0.07f, Shade(kTurban, 0.94f), 12, 6, {-8, 0, 0});
  k.Dome({0, 0.12f, -0.02f}, {0.24f, 0.16f, 0.25f}, kTurban, 10, 3);
  k.Ring({0, 0.05f, 0}, 0.29f, 0.03f, 0.035f, kIndigo, 14, 4, {0, 0, -12});
  k.Ball({0, 0.07f, 0.335f}, {0.065f, 0.075f, 0.03f}, colour::kGold, 6, 4);
  k.Ball({0, 0.07f, 0.36f}, {0.035f, 0.04f, 0.02f}, colour::kRuby, 6, 3);
  k.Rod({0, 0.12f, 0.32f}, {-0.05f, 0.38f, 0.27f}, 0.035f, 0.012f, Color::White(), 4);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Fez() {
  MeshKit k("Fez");
  k.Rod({0, -0.05f, 0}, {0, 0.22f, 0}, 0.262f, 0.19f, kFez, 10);
  // The band must stay wider than the cone it wraps. At y = 0 the cone has narrowed to about
  // 0.249, while the band is still 0.265 there, so the red doesn't show through.
  k.Rod({0, -0.05f, 0}, {0, 0.0f, 0}, 0.27f, 0.265f, colour::kGold, 10);
  k.Ball({0, 0.225f, 0}, {0.03f, 0.015f, 0.03f}, colour::kInk, 4, 2);
  k.Rod({0, 0.22f, 0}, {0.07f, 0.2f, -0.17f}, 0.012f, 0.012f, colour::kInk, 4);
  // The tassel starts exactly where the cord above ends, at {0.07, 0.2, -0.17}; move both points
  // together or the tassel hangs loose.
  k.Rod({0.07f, 0.2f, -0.17f}, {0.09f, 0.0f, -0.22f}, 0.02f, 0.05f, colour::kInk, 5);
  return k.Build();
}

std::shared_ptr<engine::Mesh> GoldenHelmet() {
  MeshKit k("GoldenHelmet");
  k.Dome({0, -0.06f, 0}, {0.33f, 0.34f, 0.35f}, colour::kGold, 10, 3);
  k.Rod({0, -0.09f, 0}, {0, -0.02f, 0}, 0.338f, 0.336f, colour::kGoldDark, 10);
  // The side sign mirrors both the position and the roll, so the two cheek plates lean
  // symmetrically.
  for (float s : {-1.f, 1.f})
    k.Block({s * 0.3f, -0.2f, 0.1f}, {0.05f, 0.24f, 0.17f}, colour::kGold, {0, 0, s * 6},
            {1, 0.8f});
  k.Block({0, -0.13f, 0.34f}, {0.05f, 0.2f, 0.035f}, colour::kGoldDark, {0, 0, 0}, {1.4f, 1});
  k.Block({0, -0.15f, -0.31f}, {0.52f, 0.16f, 0.05f}, colour::kGoldDark, {18, 0, 0});
  // A crest of red plumes over the top, front to back.
  for (int i = 0; i < 7; ++i) {
    // Angles run from 35 degrees at the front to 155 at the back in steps of 20. The arc shares
    // the dome's centre at y = -0.06, and its radius of 0.38 clears the dome's 0.34 height and
    // 0.35 depth.
    float a = 35.f + 20.f * static_cast<float>(i);
    float r = a * 3.14159265f / 180.f;
    // The pitch of 90 - a points each plume outwards from that centre: the first, at 35 degrees,
    // leans 55 forwards and the last, at 155, leans 65 back. Even plumes are darkened, so
    // neighbours stay distinct.
    k.Block({0, -0.06f + 0.38f * std::sin(r), 0.38f * std::cos(r)}, {0.07f, 0.16f, 0.12f},
            i % 2 ? kPlume : Shade(kPlume, 0.8f), {90 - a, 0, 0}, {0.7f, 1});
  }
  k.Ball({0, 0.08f, 0.345f}, {0.055f, 0.065f, 0.025f}, colour::kEmerald, 6, 4);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Beard() {
  MeshKit k("Beard");
  k.Block({0, 0.0f, 0.0f}, {0.26f, 0.26f, 0.12f}, kBeard, {0, 0, 0}, {1.45f, 1.35f});
  k.Block({0, -0.16f, 0.0f}, {0.05f, 0.07f, 0.06f}, Shade(kBeard, 0.85f), {0, 0, 0}, {2.6f, 1.6f});
  for (float s : {-1.f, 1.f}) {
    k.Block({s * 0.19f, 0.1f, -0.11f}, {0.08f, 0.24f, 0.2f}, kBeard, {0, 0, 0}, {1, 1.1f});
    k.Block({s * 0.1f, 0.11f, 0.07f}, {0.05f, 0.08f, 0.045f}, Shade(kBeard, 0.7f), {0, 0, s * 20});
  }
  k.Block({0, 0.135f, 0.07f}, {0.22f, 0.045f, 0.05f}, Shade(kBeard, 0.7f));
  return k.Build();
}

std::shared_ptr<engine::Mesh> Sunglasses() {
  MeshKit k("Sunglasses");
  for (float s : {-1.f, 1.f}) {
    k.Block({s * 0.1f, 0.03f, 0.06f}, {0.135f, 0.09f, 0.02f}, kLens, {0, 0, 0}, {1.1f, 1});
    k.Block({s * 0.1f, -0.018f, 0.062f}, {0.12f, 0.015f, 0.022f}, colour::kGold);
    // The arms reach back from the lenses, from about z = 0.065 to -0.205, because the object
    // itself is placed 0.22 in front of the head's centre.
    k.Block({s * 0.272f, 0.06f, -0.07f}, {0.02f, 0.022f, 0.27f}, colour::kGold);
    k.Block({s * 0.175f, 0.065f, 0.045f}, {0.03f, 0.03f, 0.05f}, colour::kGold);
  }
  k.Block({0, 0.078f, 0.062f}, {0.36f, 0.024f, 0.028f}, colour::kGold);
  k.Block({0, 0.045f, 0.066f}, {0.06f, 0.02f, 0.02f}, colour::kGold);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Mask() {
  MeshKit k("Mask");
  // The front of this flattened ball lies at z = 0.03 + 0.08 = 0.11. The features below are thin
  // blocks centred near that surface, so they show through it, and those further from the middle
  // need a smaller z as the face curves away.
  k.Ball({0, -0.01f, 0.03f}, {0.25f, 0.27f, 0.08f}, kMask, 10, 6);
  for (float s : {-1.f, 1.f}) {
    k.Block({s * 0.09f, 0.09f, 0.1f}, {0.09f, 0.035f, 0.03f}, colour::kInk, {0, 0, s * 10});
    k.Block({s * 0.09f, 0.15f, 0.095f}, {0.11f, 0.025f, 0.03f}, colour::kInk, {0, 0, -s * 15});
    k.Block({s * 0.125f, 0.0f, 0.09f}, {0.07f, 0.05f, 0.03f}, {0.95f, 0.55f, 0.55f, 1});
    // Each half of the moustache falls towards its outer end, and the short piece after it turns
    // up at 45 degrees. Their rolls therefore have opposite signs on the same side.
    k.Block({s * 0.07f, -0.07f, 0.105f}, {0.12f, 0.025f, 0.03f}, colour::kInk, {0, 0, -s * 18});
    k.Block({s * 0.14f, -0.045f, 0.095f}, {0.045f, 0.02f, 0.03f}, colour::kInk, {0, 0, s * 45});
  }
  k.Block({0, -0.115f, 0.105f}, {0.1f, 0.016f, 0.03f}, {0.70f, 0.20f, 0.20f, 1});
  // At y = -0.2 the curved face has receded to about z = 0.087, hence 0.085 here and not the 0.105
  // used for the mouth.
  k.Block({0, -0.2f, 0.085f}, {0.05f, 0.09f, 0.03f}, colour::kInk, {0, 0, 0}, {0.3f, 1});
  return k.Build();
}

}  // namespace

// Sets only mesh and scale; the positions were already set through OnHead when the outfit was
// built, with the same kHeadScale, so the two stay in step. The function statics build each mesh
// on the first call and share it with every later figure.
void DressHeadwear(const Outfit& outfit, art::Finish finish) {
  static const std::shared_ptr<engine::Mesh> helmets[4] = {PithHelmet(), Turban(), Fez(),
                                                           GoldenHelmet()};
  auto wear = [&](const engine::Ref<engine::GameObject>& piece,
                  const std::shared_ptr<engine::Mesh>& mesh, float size = 1) {
    // An outfit slot that holds no object is skipped, so a partly filled outfit can be dressed
    // too.
    if (engine::GameObject* o = piece.get()) {
      Wear(o, mesh, finish);
      // The scale is set outright, not multiplied onto the old one, so dressing the same object
      // again doesn't make it grow.
      o->transform()->SetLocalScale(engine::Vector3(kHeadScale * size));
    }
  };
  // Caps and helmets are paired by index, so their order must agree and caps may not have more
  // than the four entries of helmets.
  for (size_t i = 0; i < outfit.caps.size(); ++i) wear(outfit.caps[i], helmets[i]);
  // The same helmet, a size up, over the third character's curls.
  wear(outfit.capChar3, helmets[0], 1.1f);
  static const auto beard = Beard(), glasses = Sunglasses(), mask = Mask();
  wear(outfit.bear, beard);
  wear(outfit.ocular, glasses);
  wear(outfit.MaskAnonim, mask);
}

}  // namespace content::looks
