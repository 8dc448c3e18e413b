/*
 * Makes coins, pickups and collecting effects out of simple solids and registers a builder
 * function for each under its template name. The kKinds table drives the pickups: its tags name
 * the templates, its glyphs and colours make both the icons and the models, and its order divides
 * power-ups from treasures. A pickup's tag and trigger sit on its root, while the visible shape
 * hangs on a turning child. Effects carry a DestroyEffect with a set time.
 */
#include "content/track/Pickups.h"

#include "content/art/Icons.h"
#include "content/art/Look.h"
#include "engine/anim/Animation.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "run/DestroyEffect.h"
#include "run/FX_Die.h"

namespace content {

namespace {

using art::Shape;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The tag also serves as object name, template name and part of the material and icon names, so it
// has to be unique in the table.
struct Kind {
  const char* tag;
  art::Glyph glyph;
  Color color;
};

// Order matters: the first kPowerUps rows become PowerUpKinds and the rest TreasureKinds. A new
// power-up must go among the first rows, with kPowerUps raised. A new tag also needs its own
// branch in Pickup, or it is given the shape of Vaza.
const Kind kKinds[] = {
    {"Magnet", art::Glyph::Magnet, {0.90f, 0.15f, 0.15f, 1}},
    {"Kover", art::Glyph::Wing, {0.20f, 0.65f, 0.95f, 1}},
    {"Bots", art::Glyph::Shoe, {0.35f, 0.85f, 0.30f, 1}},
    {"Star", art::Glyph::Star, {1.00f, 0.85f, 0.10f, 1}},
    {"Book", art::Glyph::Book, {0.55f, 0.25f, 0.60f, 1}},
    {"Pipe", art::Glyph::Pipe, {0.55f, 0.35f, 0.20f, 1}},
    {"Emerald", art::Glyph::Gem, {0.10f, 0.80f, 0.45f, 1}},
    {"Gold", art::Glyph::Bar, {1.00f, 0.78f, 0.20f, 1}},
    {"Kalyan", art::Glyph::Kalyan, {0.30f, 0.70f, 0.75f, 1}},
    {"Lamp", art::Glyph::Lamp, {1.00f, 0.65f, 0.15f, 1}},
    {"Rubin", art::Glyph::Gem, {0.90f, 0.10f, 0.30f, 1}},
    {"Urna", art::Glyph::Urn, {0.75f, 0.55f, 0.35f, 1}},
    {"Vaza", art::Glyph::Vase, {0.25f, 0.40f, 0.85f, 1}},
};

// The first four kinds are the power-ups, the rest the treasures.
constexpr size_t kPowerUps = 4;

// Takes a half-open range: the row at "to" is left out, so equal pointers give an empty list.
std::vector<std::string> Tags(const Kind* from, const Kind* to) {
  std::vector<std::string> out;
  for (const Kind* k = from; k != to; ++k) out.push_back(k->tag);
  return out;
}

// Compares the whole text, upper and lower case included, and returns null for an unknown tag.
// "Coin" is not in the table either.
const Kind* Find(const std::string& tag) {
  for (const Kind& k : kKinds)
    if (tag == k.tag) return &k;
  return nullptr;
}

std::shared_ptr<engine::AnimationClip> Spin() {
  // Built on the first call and then shared, so every coin uses the same clip.
  static auto clip = [] {
    auto c = engine::AnimationClip::Create("CoinSpin", engine::WrapMode::Loop);
    // A full turn in 0.8 seconds, or 450 degrees a second. 360 is the same pose as 0, so the loop
    // has no visible jump.
    c->Curve("Disc", engine::AnimationClip::Property::LocalEulerAngles,
             engine::AnimationClip::Axis::Y, engine::AnimationCurve::Linear(0, 0, 0.8f, 360));
    // Holds the disc on its edge while the clip plays, repeating the 90 degrees that Coin sets.
    // Change both together.
    c->Curve("Disc", engine::AnimationClip::Property::LocalEulerAngles,
             engine::AnimationClip::Axis::X, engine::AnimationCurve::Constant(0, 0.8f, 90));
    return c;
  }();
  return clip;
}

GameObject* Coin() {
  GameObject* coin = GameObject::Create("Coin");
  coin->SetTag("Coin");
  // The trigger sits on the root, which the clip does not turn. Its radius of 0.7 reaches beyond
  // the disc's 0.45, so a near miss still counts as a touch.
  coin->AddComponent<engine::SphereCollider>(0.7f)->SetIsTrigger(true);
  GameObject* disc = art::Solid(coin, "Disc", Shape::Cylinder, {0, 0, 0}, {0.9f, 0.15f, 0.9f},
                                art::Curved("Coin", art::palette::kGold));
  disc->transform()->SetLocalEulerAngles({90, 0, 0});
  auto* anim = coin->AddComponent<engine::Animation>();
  anim->AddClip(Spin());
  anim->SetClip(Spin());
  // The coin does not start turning by itself. Until something plays the clip, the disc keeps the
  // angles set above.
  anim->SetPlayAutomatically(false);
  return coin;
}

// A power-up or treasure: a spinning shape of its colour over a soft ring.
GameObject* Pickup(const Kind& k) {
  GameObject* p = GameObject::Create(k.tag);
  p->SetTag(k.tag);
  p->AddComponent<engine::SphereCollider>(1.0f)->SetIsTrigger(true);
  // Only the shape goes under this child. The trigger and the halo stay on the root and do not
  // turn with it.
  GameObject* spin = GameObject::Create("Spin", p->transform());
  spin->AddComponent<FX_Die>()->rotation = {0, 120, 0};
  auto mat = art::Curved(std::string("Pickup") + k.tag, k.color);
  // Copied into a string so that the comparisons below look at the text and not at pointers.
  std::string tag = k.tag;
  if (tag == "Magnet") {
    art::Solid(spin, "ArmL", Shape::Cube, {-0.35f, 0.1f, 0}, {0.25f, 0.9f, 0.3f}, mat);
    art::Solid(spin, "ArmR", Shape::Cube, {0.35f, 0.1f, 0}, {0.25f, 0.9f, 0.3f}, mat);
    art::Solid(spin, "Bow", Shape::Cube, {0, -0.35f, 0}, {0.95f, 0.25f, 0.3f}, mat);
    // Slightly deeper than the arms, 0.32 against 0.3, so that the faces do not lie in one plane
    // and flicker.
    art::Solid(spin, "Tips", Shape::Cube, {0, 0.6f, 0}, {0.95f, 0.15f, 0.32f},
               art::Curved("MagnetTips", art::palette::kStripe));
  } else if (tag == "Kover") {
    art::Solid(spin, "TankL", Shape::Cylinder, {-0.25f, 0, 0}, {0.4f, 1.0f, 0.4f}, mat);
    art::Solid(spin, "TankR", Shape::Cylinder, {0.25f, 0, 0}, {0.4f, 1.0f, 0.4f}, mat);
    art::Solid(spin, "Flame", Shape::Sphere, {0, -0.65f, 0}, {0.5f, 0.4f, 0.5f},
               art::Curved("Flame", {1, 0.5f, 0.1f, 1}));
  } else if (tag == "Bots") {
    art::Solid(spin, "Sole", Shape::Cube, {0, -0.3f, 0.1f}, {0.5f, 0.2f, 1.0f},
               art::Curved("ShoeSole", art::palette::kStripe));
    art::Solid(spin, "Upper", Shape::Cube, {0, 0.05f, -0.1f}, {0.5f, 0.55f, 0.6f}, mat);
  } else if (tag == "Star") {
    art::Solid(spin, "Core", Shape::Sphere, {0, 0, 0}, {0.9f, 0.9f, 0.9f}, mat);
    // The band is 1.2 across and the core 0.9, so it stands out by 0.15 all round.
    art::Solid(spin, "Band", Shape::Cylinder, {0, 0, 0}, {1.2f, 0.15f, 1.2f},
               art::Curved("StarBand", {1, 1, 1, 1}));
  } else if (tag == "Book") {
    art::Solid(spin, "Cover", Shape::Cube, {0, 0, 0}, {0.8f, 1.0f, 0.25f}, mat);
    // The pages show on three sides: 0.28 against 0.25 in depth puts them 0.015 proud at front and
    // back, and the shift of 0.05 brings their edge to 0.41, just past the cover's 0.40.
    art::Solid(spin, "Pages", Shape::Cube, {0.05f, 0, 0}, {0.72f, 0.92f, 0.28f},
               art::Curved("Pages", art::palette::kStripe));
  } else if (tag == "Pipe") {
    art::Solid(spin, "Stem", Shape::Cylinder, {0, 0.1f, 0}, {0.15f, 1.0f, 0.15f}, mat);
    art::Solid(spin, "Bowl", Shape::Cylinder, {0, -0.4f, 0.15f}, {0.4f, 0.4f, 0.4f}, mat);
  } else if (tag == "Emerald" || tag == "Rubin") {
    // Both gems share this tilted cube, and only the table's colour tells them apart.
    GameObject* gem = art::Solid(spin, "Gem", Shape::Cube, {0, 0, 0}, {0.7f, 0.7f, 0.7f}, mat);
    gem->transform()->SetLocalEulerAngles({45, 0, 45});
  } else if (tag == "Gold") {
    art::Solid(spin, "Ingot", Shape::Cube, {0, 0, 0}, {1.0f, 0.4f, 0.5f}, mat);
  } else if (tag == "Kalyan") {
    art::Solid(spin, "Base", Shape::Sphere, {0, -0.35f, 0}, {0.7f, 0.6f, 0.7f}, mat);
    art::Solid(spin, "Neck", Shape::Cylinder, {0, 0.25f, 0}, {0.18f, 0.7f, 0.18f}, mat);
  } else if (tag == "Lamp") {
    art::Solid(spin, "Body", Shape::Sphere, {0, 0, 0}, {0.9f, 0.45f, 0.5f}, mat);
    art::Solid(spin, "Spout", Shape::Cylinder, {0.55f, 0.05f, 0}, {0.12f, 0.5f, 0.12f}, mat)
        ->transform()
        ->SetLocalEulerAngles({0, 0, 70});
    art::Solid(spin, "Lid", Shape::Sphere, {0, 0.3f, 0}, {0.3f, 0.25f, 0.3f}, mat);
  } else if (tag == "Urna") {
    art::Solid(spin, "Belly", Shape::Sphere, {0, -0.1f, 0}, {0.8f, 0.9f, 0.8f}, mat);
    art::Solid(spin, "Rim", Shape::Cylinder, {0, 0.45f, 0}, {0.45f, 0.2f, 0.45f}, mat);
  } else {  // Vaza
    art::Solid(spin, "Body", Shape::Cylinder, {0, -0.1f, 0}, {0.5f, 0.9f, 0.5f}, mat);
    art::Solid(spin, "Lip", Shape::Sphere, {0, 0.45f, 0}, {0.6f, 0.2f, 0.6f}, mat);
  }
  // Keeps the kind's colour but replaces its alpha with 0.45. The tag in the material's name keeps
  // the kinds' halos apart.
  art::Solid(p, "Halo", Shape::Cylinder, {0, -0.9f, 0}, {1.6f, 0.05f, 1.6f},
             art::Glow(std::string("Halo") + k.tag, {k.color.r, k.color.g, k.color.b, 0.45f}));
  return p;
}

// Bits that burst outwards and spin, then go.
GameObject* Burst(const char* name, Color color, float seconds, int bits) {
  GameObject* fx = GameObject::Create(name);
  fx->AddComponent<DestroyEffect>()->time = seconds;
  fx->AddComponent<FX_Die>()->rotation = {0, 360, 90};
  auto mat = art::Glow(std::string(name) + "Glow", color);
  for (int i = 0; i < bits; ++i) {
    // Spreads the bits evenly over a full circle in radians. Six bits stand 60 degrees apart, the
    // last at 300, so none falls on the first. With no bits the loop body is never reached, and
    // nothing is divided by zero.
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(bits);
    art::Solid(fx, "Bit", Shape::Sphere, {std::cos(a) * 0.8f, std::sin(a) * 0.8f, 0},
               {0.3f, 0.3f, 0.3f}, mat);
  }
  return fx;
}

}  // namespace

// The list is made on the first call and lives until the program ends, so callers may hold on to
// the reference.
const std::vector<std::string>& PowerUpKinds() {
  static const std::vector<std::string> kinds =
      Tags(std::begin(kKinds), std::begin(kKinds) + kPowerUps);
  return kinds;
}

const std::vector<std::string>& TreasureKinds() {
  // Starts where the power-ups end: 13 rows less 4 leave 9 treasures.
  static const std::vector<std::string> kinds =
      Tags(std::begin(kKinds) + kPowerUps, std::end(kKinds));
  return kinds;
}

std::shared_ptr<engine::Texture2D> PickupPicture(const std::string& kind) {
  const Kind* k = Find(kind);
  // An unknown kind gives a null picture, so callers have to be ready for one.
  if (!k) return nullptr;
  return art::Icon("Icon" + kind, k->glyph, k->color);
}

std::shared_ptr<engine::Material> ItemEffectMaterial() {
  return art::Glow("ItemEffect", {1, 1, 1, 1});
}

void RegisterPickups() {
  engine::Resources::RegisterTemplate("Coin", Coin);
  for (const Kind& k : kKinds) {
    // The function keeps a pointer into kKinds. The table has static storage, so the pointer is
    // still good whenever the template is used later.
    const Kind* kind = &k;
    engine::Resources::RegisterTemplate(k.tag, [kind] { return Pickup(*kind); });
  }
  engine::Resources::RegisterTemplate(
      "CoinDie", [] { return Burst("CoinDie", art::palette::kGold, 0.4f, 6); });
  // This colour repeats that of "Bots" in the table, as the next two bursts repeat "Star" and
  // "Magnet". They are written out by hand, so a change in the table does not reach them.
  engine::Resources::RegisterTemplate("TapDie", [] {
    return Burst("TapDie", {0.35f, 0.85f, 0.3f, 1}, 0.6f, 8);
  });
  engine::Resources::RegisterTemplate("DoubleDie", [] {
    return Burst("DoubleDie", {1, 0.85f, 0.1f, 1}, 0.6f, 8);
  });
  engine::Resources::RegisterTemplate("MagnetDie", [] {
    return Burst("MagnetDie", {0.9f, 0.15f, 0.15f, 1}, 0.6f, 8);
  });
  engine::Resources::RegisterTemplate("ItemEffect", [] {
    GameObject* fx = GameObject::Create("ItemEffect");
    fx->AddComponent<DestroyEffect>()->time = 1.2f;
    art::Solid(fx, "Picture", Shape::Quad, {0, 0, 0}, {3, 3, 1}, ItemEffectMaterial());
    return fx;
  });
  engine::Resources::RegisterTemplate("StartEffect", [] {
    // Twelve bits stand 30 degrees apart, and 1.5 seconds is the longest time given to an effect
    // here.
    return Burst("StartEffect", {1, 1, 1, 0.8f}, 1.5f, 12);
  });
}

}  // namespace content
