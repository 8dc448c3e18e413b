// What the figure carries and wears over its body: five blades held in the right hand (a plain
// dagger, a curved jambiya, a scimitar, a bronze khopesh and a golden kris), the fourth
// character's hooded jacket and the second's long vest (their sleeves on the arms, shown with
// them), three belts, the golden rifle slung on the back and the golden pistol on the hip.
#include <algorithm>
#include <string>
#include <vector>

#include "content/art/MeshKit.h"
#include "content/runner/Figure.h"
#include "content/runner/Looks.h"

namespace content::looks {

namespace {

using art::MeshKit;
using art::Shade;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr Color kBronze{0.78f, 0.52f, 0.24f, 1};
constexpr Color kHorn{0.88f, 0.82f, 0.68f, 1};
constexpr Color kHood{0.36f, 0.20f, 0.50f, 1};
constexpr Color kHoodTrim{0.70f, 0.60f, 0.84f, 1};
constexpr Color kVest{0.12f, 0.38f, 0.25f, 1};
constexpr Color kTunic{0.56f, 0.14f, 0.20f, 1};
constexpr Color kSash{0.96f, 0.62f, 0.12f, 1};
constexpr Color kRope{0.78f, 0.65f, 0.42f, 1};
constexpr Color kBlackBelt{0.13f, 0.12f, 0.13f, 1};

// ---- blades ------------------------------------------------------------------------------

// A flat blade hanging from the fist, its flat to the front and back (so that the shop's
// preview, facing the player, shows it whole): `spine` points as (down, out to the side),
// `width` the half width at each; quads between them keep every piece convex.
void Blade(MeshKit& k, const std::vector<Vector2>& spine, const std::vector<float>& width,
           float thick, Color c) {
  auto at = [&](size_t i) { return Vector2(spine[i].y, -spine[i].x); };
  auto side = [&](size_t i) {
    Vector2 d = at(std::min(i + 1, spine.size() - 1)) - at(i > 0 ? i - 1 : 0);
    return glm::normalize(Vector2(-d.y, d.x)) * width[i];
  };
  for (size_t i = 0; i + 1 < spine.size(); ++i) {
    Vector2 a = at(i), b = at(i + 1), na = side(i), nb = side(i + 1);
    k.Slab({0, 0, 0}, {a - na, b - nb, b + nb, a + na}, thick, c);
  }
}

// The grip through the fist and the guard under it; the blade hangs from y = 0.
void Hilt(MeshKit& k, Color grip, Color guard, Color pommel, float guardWide) {
  k.Rod({0, 0.21f, 0}, {0, 0.01f, 0}, 0.03f, 0.034f, grip, 6);
  k.Ball({0, 0.23f, 0}, Vector3(0.048f), pommel, 6, 4);
  k.Block({0, 0.005f, 0}, {guardWide, 0.035f, 0.05f}, guard);
}

std::shared_ptr<engine::Mesh> Knife(int which) {
  MeshKit k("Knife" + std::to_string(which + 1));
  // Held in the fist, a size up so that it reads beside the figure.
  k.Push({0, -0.11f, 0}, {0, 0, 0}, Vector3(1.2f));
  switch (which) {
    case 0:  // a plain dagger
      Hilt(k, colour::kLeather, colour::kSteelDark, colour::kSteelDark, 0.17f);
      Blade(k, {{0, 0}, {0.3f, 0}, {0.43f, 0}}, {0.042f, 0.034f, 0}, 0.024f, colour::kSteel);
      k.Block({0, -0.15f, 0}, {0.012f, 0.22f, 0.03f}, colour::kSteelDark);
      break;
    case 1:  // a jambiya: broad and curving up
      Hilt(k, kHorn, colour::kGold, colour::kGold, 0.13f);
      Blade(k, {{0, 0}, {0.12f, 0.005f}, {0.22f, 0.03f}, {0.3f, 0.08f}, {0.36f, 0.15f}},
            {0.055f, 0.055f, 0.048f, 0.034f, 0}, 0.026f, colour::kSteel);
      break;
    case 2:  // a scimitar: long, widening before the point
      Hilt(k, colour::kLeatherDark, colour::kGold, colour::kGold, 0.2f);
      k.Rod({0.1f, 0, 0}, {0.1f, 0.22f, 0}, 0.014f, 0.014f, colour::kGold, 4);
      Blade(k, {{0, 0}, {0.2f, 0}, {0.38f, 0.03f}, {0.52f, 0.09f}, {0.63f, 0.17f}},
            {0.038f, 0.05f, 0.058f, 0.045f, 0}, 0.024f, colour::kSteel);
      break;
    case 3:  // a khopesh: a straight neck, then the sickle
      Hilt(k, colour::kLeatherDark, kBronze, kBronze, 0.12f);
      Blade(k,
            {{0, 0},
             {0.16f, 0},
             {0.28f, 0.03f},
             {0.38f, 0.1f},
             {0.44f, 0.2f},
             {0.42f, 0.3f},
             {0.36f, 0.36f}},
            {0.028f, 0.032f, 0.05f, 0.062f, 0.058f, 0.04f, 0}, 0.026f, kBronze);
      break;
    default:  // a golden kris with a ruby
      Hilt(k, colour::kGoldDark, colour::kGold, colour::kRuby, 0.15f);
      Blade(k,
            {{0, 0},
             {0.07f, 0.025f},
             {0.14f, -0.02f},
             {0.21f, 0.025f},
             {0.28f, -0.02f},
             {0.35f, 0.015f},
             {0.45f, 0}},
            {0.048f, 0.044f, 0.04f, 0.036f, 0.03f, 0.022f, 0}, 0.024f, colour::kGold);
      break;
  }
  k.Pop();
  return k.Build();
}

// ---- jackets -----------------------------------------------------------------------------

// The torso's blocks (as the bodies make them) grown by `grow`, in the jacket's own place
// (0.45 up the torso).
void Shell(MeshKit& k, float width, float grow, Color c, float below) {
  const float y0 = -0.45f;
  k.Block({0, y0 + 0.2f - below / 2, 0}, {0.58f * width + grow, 0.4f + below, 0.36f + grow}, c,
          {0, 0, 0}, {1.2f, 1.12f});
  k.Block({0, y0 + 0.62f, 0}, {0.70f * width + grow, 0.44f, 0.40f + grow}, c, {0, 0, 0},
          {1.14f, 0.92f});
  k.Block({0, y0 + 0.905f, 0}, {0.8f * width + grow, 0.13f, 0.368f + grow}, c, {0, 0, 0},
          {0.6f, 0.78f});
}

std::shared_ptr<engine::Mesh> HoodedJacket() {
  MeshKit k("HoodedJacket");
  Shell(k, 0.96f, 0.05f, kHood, 0.1f);
  k.Block({0, -0.5f, 0}, {0.66f, 0.07f, 0.42f}, kHoodTrim);
  k.Block({0, 0.0f, 0.222f}, {0.03f, 0.88f, 0.02f}, kHoodTrim);
  for (float s : {-1.f, 1.f})
    k.Block({s * 0.16f, -0.3f, 0.21f}, {0.16f, 0.12f, 0.03f}, Shade(kHood, 0.8f));
  // The hood, down, gathered behind the neck.
  k.Ball({0, 0.48f, -0.18f}, {0.29f, 0.14f, 0.16f}, Shade(kHood, 0.9f), 8, 4);
  k.Ball({0, 0.5f, -0.14f}, {0.2f, 0.09f, 0.1f}, kHoodTrim, 8, 4);
  k.Block({0, 0.3f, -0.23f}, {0.34f, 0.26f, 0.06f}, Shade(kHood, 0.85f), {0, 0, 0}, {1.3f, 1},
          {0, 0.02f});
  return k.Build();
}

std::shared_ptr<engine::Mesh> HoodSleeve() {
  MeshKit k("HoodSleeve");
  k.Ball({0, -0.03f, 0}, Vector3(0.18f), kHood, 6, 4);
  k.Rod({0, -0.04f, 0}, {0, -0.47f, 0}, 0.148f, 0.128f, kHood);
  return k.Build();
}

std::shared_ptr<engine::Mesh> HoodCuff() {
  MeshKit k("HoodCuff");
  k.Ball({0, 0, 0}, Vector3(0.13f), kHood, 6, 4);
  k.Rod({0, 0, 0}, {0, -0.28f, 0}, 0.127f, 0.112f, kHood);
  k.Rod({0, -0.26f, 0}, {0, -0.34f, 0}, 0.118f, 0.115f, kHoodTrim);
  return k.Build();
}

std::shared_ptr<engine::Mesh> LongVest() {
  MeshKit k("LongVest");
  Shell(k, 1.04f, 0.04f, kVest, 0.1f);
  // Open at the front over the tunic, edged with gold; it hangs down over the hips.
  k.Slab({0, -0.1f, 0.212f}, {{-0.1f, 0.5f}, {0.1f, 0.5f}, {0.07f, -0.48f}, {-0.07f, -0.48f}},
         0.025f, kTunic);
  for (float s : {-1.f, 1.f})
    k.Block({s * 0.09f, -0.1f, 0.226f}, {0.03f, 0.98f, 0.02f}, colour::kGold, {0, 0, s * 2});
  k.Block({0, -0.75f, 0}, {0.78f, 0.42f, 0.5f}, kVest, {0, 0, 0}, {0.93f, 0.88f});
  k.Block({0, -0.95f, 0}, {0.785f, 0.05f, 0.505f}, colour::kGold);
  k.Slab({0, 0.1f, -0.225f},
         {{0, 0.2f},
          {0.07f, 0.07f},
          {0.2f, 0},
          {0.07f, -0.07f},
          {0, -0.2f},
          {-0.07f, -0.07f},
          {-0.2f, 0},
          {-0.07f, 0.07f}},
         0.02f, colour::kGold);
  return k.Build();
}

std::shared_ptr<engine::Mesh> VestSleeve() {
  MeshKit k("VestSleeve");
  k.Ball({0, -0.03f, 0}, Vector3(0.18f), kVest, 6, 4);
  k.Rod({0, -0.03f, 0}, {0, -0.22f, 0}, 0.172f, 0.16f, kVest);
  k.Rod({0, -0.2f, 0}, {0, -0.25f, 0}, 0.165f, 0.163f, colour::kGold);
  return k.Build();
}

// ---- belts -------------------------------------------------------------------------------

std::shared_ptr<engine::Mesh> Sash() {
  MeshKit k("Sash");
  k.Rod({0, -0.01f, 0}, {0, 0.12f, 0}, 0.375f, 0.37f, kSash, 8, 0.63f);
  k.Ball({-0.2f, 0.04f, 0.22f}, {0.08f, 0.07f, 0.05f}, Shade(kSash, 0.85f), 6, 4);
  k.Block({-0.24f, -0.14f, 0.22f}, {0.08f, 0.26f, 0.03f}, kSash, {0, 0, -10}, {1.3f, 1});
  k.Block({-0.15f, -0.12f, 0.225f}, {0.07f, 0.22f, 0.03f}, Shade(kSash, 0.9f), {0, 0, 14});
  return k.Build();
}

std::shared_ptr<engine::Mesh> PouchBelt() {
  MeshKit k("PouchBelt");
  k.Rod({0, -0.01f, 0}, {0, 0.09f, 0}, 0.362f, 0.36f, colour::kLeather, 8, 0.62f);
  k.Block({0, 0.04f, 0.213f}, {0.14f, 0.12f, 0.03f}, colour::kGold);
  k.Block({0, 0.04f, 0.224f}, {0.08f, 0.06f, 0.02f}, colour::kLeatherDark);
  for (float s : {-1.f, 1.f})
    k.Block({s * 0.3f, -0.07f, 0.07f}, {0.11f, 0.17f, 0.16f}, colour::kLeatherDark, {0, 0, 0},
            {1, 0.9f});
  k.Block({0.05f, -0.06f, -0.22f}, {0.2f, 0.15f, 0.08f}, colour::kLeatherDark);
  k.Block({0.05f, 0.0f, -0.265f}, {0.2f, 0.05f, 0.02f}, colour::kGold);
  // A coiled rope on the left hip, for the climb down into the vault.
  k.Ring({-0.36f, -0.1f, -0.04f}, 0.12f, 0.032f, 0.032f, kRope, 10, 4, {0, 0, 90});
  return k.Build();
}

std::shared_ptr<engine::Mesh> ThiefBelt() {
  MeshKit k("ThiefBelt");
  k.Rod({0, -0.01f, 0}, {0, 0.08f, 0}, 0.34f, 0.338f, kBlackBelt, 8, 0.62f);
  k.Ball({0, 0.035f, 0.2f}, {0.06f, 0.06f, 0.025f}, colour::kSteel, 8, 4);
  for (float x : {-0.1f, 0.0f, 0.1f}) {
    k.Block({x, -0.09f, -0.205f}, {0.04f, 0.14f, 0.015f}, colour::kSteel, {0, 0, 0}, {0.2f, 1});
    k.Block({x, 0.035f, -0.205f}, {0.03f, 0.1f, 0.03f}, colour::kLeatherDark);
  }
  k.Block({0.29f, -0.06f, 0.06f}, {0.09f, 0.13f, 0.13f}, colour::kLeatherDark);
  return k.Build();
}

// ---- golden arms -------------------------------------------------------------------------

std::shared_ptr<engine::Mesh> Rifle() {
  MeshKit k("GoldenRifle");
  // Slung across the back, the barrel over the right shoulder; the strap runs down the front.
  k.Push({0, -0.05f, 0.04f}, {0, 0, 40});
  k.Block({-0.44f, -0.02f, 0}, {0.3f, 0.1f, 0.05f}, colour::kGold, {0, 0, 8}, {1, 1.2f});
  k.Block({-0.15f, 0.0f, 0}, {0.34f, 0.11f, 0.07f}, colour::kGold);
  k.Block({-0.22f, -0.1f, 0}, {0.05f, 0.12f, 0.05f}, colour::kGoldDark, {0, 0, -15});
  k.Block({-0.06f, -0.11f, 0}, {0.075f, 0.15f, 0.05f}, colour::kGoldDark, {0, 0, 12});
  k.Block({-0.02f, -0.22f, 0}, {0.075f, 0.1f, 0.05f}, colour::kGoldDark, {0, 0, 28});
  k.Block({0.11f, 0.0f, 0}, {0.18f, 0.085f, 0.072f}, colour::kGoldDark);
  k.Rod({0.2f, 0.02f, 0}, {0.54f, 0.02f, 0}, 0.02f, 0.02f, colour::kGold, 6);
  k.Rod({0.1f, 0.058f, 0}, {0.34f, 0.058f, 0}, 0.015f, 0.015f, colour::kGold, 5);
  k.Rod({0.5f, 0.02f, 0}, {0.57f, 0.02f, 0}, 0.028f, 0.028f, colour::kGoldDark, 6);
  k.Block({0.47f, 0.055f, 0}, {0.02f, 0.05f, 0.02f}, colour::kGoldDark);
  k.Pop();
  k.Block({0.02f, -0.05f, -0.005f}, {0.05f, 0.95f, 0.02f}, colour::kLeather, {0, 0, -38});
  k.Block({0.0f, -0.1f, 0.54f}, {0.05f, 0.9f, 0.02f}, colour::kLeather, {0, 0, 37});
  return k.Build();
}

std::shared_ptr<engine::Mesh> Pistol() {
  MeshKit k("GoldenPistol");
  k.Block({0.065f, -0.17f, 0.02f}, {0.07f, 0.25f, 0.16f}, colour::kLeather, {0, 0, 0}, {1, 1.1f});
  k.Block({0.05f, 0.0f, 0.02f}, {0.05f, 0.06f, 0.15f}, colour::kLeatherDark);
  k.Block({0.068f, 0.0f, -0.05f}, {0.05f, 0.16f, 0.075f}, colour::kGold, {-15, 0, 0});
  k.Block({0.068f, -0.03f, 0.03f}, {0.045f, 0.05f, 0.17f}, colour::kGoldDark);
  return k.Build();
}

}  // namespace

void DressGear(engine::GameObject* owner, const Outfit& outfit, art::Finish finish) {
  static const std::vector<std::shared_ptr<engine::Mesh>> knives = [] {
    std::vector<std::shared_ptr<engine::Mesh>> out;
    for (int i = 0; i < 5; ++i) out.push_back(Knife(i));
    return out;
  }();
  for (size_t i = 0; i < outfit.knifes.size(); ++i)
    if (auto* knife = outfit.knifes[i].get()) Wear(knife, knives[i], finish);

  static const auto hooded = HoodedJacket(), hoodSleeve = HoodSleeve(), hoodCuff = HoodCuff();
  if (auto* jacket = outfit.jacket[0].get()) {
    Wear(jacket, hooded, finish);
    for (const char* arm : {part::kArmL, part::kArmR})
      LinkedPiece(jacket, owner, arm, hoodSleeve, finish);
    for (const char* forearm : {part::kForearmL, part::kForearmR})
      LinkedPiece(jacket, owner, forearm, hoodCuff, finish);
  }
  static const auto vest = LongVest(), vestSleeve = VestSleeve();
  if (auto* jacket = outfit.jacket[1].get()) {
    Wear(jacket, vest, finish);
    for (const char* arm : {part::kArmL, part::kArmR})
      LinkedPiece(jacket, owner, arm, vestSleeve, finish);
  }

  static const std::shared_ptr<engine::Mesh> belts[3] = {Sash(), PouchBelt(), ThiefBelt()};
  for (size_t i = 0; i < outfit.belt.size(); ++i)
    if (auto* belt = outfit.belt[i].get()) Wear(belt, belts[i], finish);

  static const auto rifle = Rifle(), pistol = Pistol();
  if (auto* o = outfit.ak47.get()) Wear(o, rifle, finish);
  if (auto* o = outfit.clock.get()) Wear(o, pistol, finish);
}

}  // namespace content::looks
