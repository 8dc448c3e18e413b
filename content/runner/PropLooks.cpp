// What the run shows on its runner while a power-up lasts or a life is at stake: the jetpack
// with its flames, the horseshoe magnet held up in the right hand, the winged shoes, the soft
// shadow under the feet, the dizzy stars of a fall and the lamp's golden shield. They live in
// the run's world only, so they bend with it.
#include <cmath>

#include "content/art/MeshKit.h"
#include "content/art/Motion.h"
#include "content/runner/Looks.h"
#include "engine/anim/Spin.h"

namespace content::looks {

namespace {

using art::MeshKit;
using art::Shade;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Every prop here uses the curved finish; another finish would leave it unbent beside a world that
// bends.
constexpr art::Finish kRun = art::Finish::Curved;
constexpr Color kTank{0.20f, 0.58f, 0.92f, 1};
constexpr Color kMagnet{0.90f, 0.13f, 0.12f, 1};
constexpr Color kShoe{0.33f, 0.82f, 0.30f, 1};
constexpr Color kWing{1.0f, 0.86f, 0.32f, 1};
// The alpha of 0.2 keeps the runner visible through the bubble, and needs the clear material to
// have effect.
constexpr Color kShield{1.0f, 0.82f, 0.30f, 0.2f};

GameObject* Child(GameObject* parent, const char* name, Vector3 at) {
  GameObject* go = GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  return go;
}

// For meshes whose colours carry alpha: flames, shadow, bubble and halo. Solid props go through
// Wear instead.
void WearClear(GameObject* object, std::shared_ptr<engine::Mesh> mesh) {
  art::Draw(object, std::move(mesh), art::PaintedClear(kRun));
}

// Each pass of the loop builds one tank with its dome, bands, nozzle and strap, mirrored by s at x
// = -0.17 and 0.17. The nozzle ends at y = -0.43, the height at which DressJetpack hangs the
// flames, so the two values must change together.
std::shared_ptr<engine::Mesh> Jetpack() {
  MeshKit k("Jetpack");
  k.Block({0, 0, 0.17f}, {0.5f, 0.62f, 0.12f}, colour::kSteelDark);
  for (float s : {-1.f, 1.f}) {
    const float x = s * 0.17f;
    k.Rod({x, -0.3f, 0}, {x, 0.3f, 0}, 0.14f, 0.14f, kTank, 8);
    k.Dome({x, 0.3f, 0}, {0.14f, 0.11f, 0.14f}, Shade(kTank, 1.15f), 8, 2);
    // The bands' radius of 0.148 is just over the tank's 0.14, so they stand out from its surface
    // instead of coinciding with it.
    k.Rod({x, 0.1f, 0}, {x, 0.16f, 0}, 0.148f, 0.148f, colour::kGold, 8);
    k.Rod({x, -0.2f, 0}, {x, -0.15f, 0}, 0.148f, 0.148f, colour::kGold, 8);
    k.Rod({x, -0.3f, 0}, {x, -0.43f, 0}, 0.085f, 0.115f, colour::kSteelDark, 8);
    // Straps over the shoulders and down the chest.
    k.Block({s * 0.2f, 0.47f, 0.45f}, {0.08f, 0.035f, 0.46f}, colour::kLeather);
    // The jetpack hangs at z = -0.45 on the torso, so z = 0.67 here lands at 0.22, in front of the
    // chest. Moving the jetpack in BuildPlayer moves the straps off the body.
    k.Block({s * 0.2f, 0.22f, 0.67f}, {0.08f, 0.5f, 0.03f}, colour::kLeather);
  }
  k.Ball({0, 0.2f, -0.1f}, {0.06f, 0.06f, 0.03f}, Color::White(), 8, 4);
  k.Block({0, 0.2f, -0.13f}, {0.012f, 0.05f, 0.01f}, colour::kRuby, {0, 0, 30});
  return k.Build();
}

// Three nested cones, each inner one shorter, paler and more opaque, give a hot core. All hang
// down from about the origin, so the wide end stays at the nozzle when the flame is scaled, and
// the small steps in y keep their tops from coinciding.
std::shared_ptr<engine::Mesh> Flame() {
  MeshKit k("Flame");
  k.Rod({0, 0, 0}, {0, -0.7f, 0}, 0.11f, 0, {1.0f, 0.36f, 0.06f, 0.55f}, 7);
  k.Rod({0, -0.01f, 0}, {0, -0.42f, 0}, 0.075f, 0, {1.0f, 0.78f, 0.25f, 0.85f}, 6);
  k.Rod({0, -0.02f, 0}, {0, -0.2f, 0}, 0.045f, 0, {1.0f, 1.0f, 0.85f, 1}, 5);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Magnet() {
  MeshKit k("MagnetProp");
  // Held by its bow, the poles pointing along the hand's forward, which is up while running.
  k.Push({0, -0.07f, -0.04f}, {0, 0, 0}, Vector3(1.25f));
  const float r = 0.06f;
  // Five points on a half circle of radius 0.11, joined by four rods; the slanted ones are 0.11 *
  // cos 45° = 0.078 on each axis.
  const Vector3 bow[] = {
      {-0.11f, 0, 0}, {-0.078f, 0, -0.078f}, {0, 0, -0.11f}, {0.078f, 0, -0.078f}, {0.11f, 0, 0}};
  for (int i = 0; i < 4; ++i) k.Rod(bow[i], bow[i + 1], r, r, kMagnet, 4);
  for (float s : {-1.f, 1.f}) {
    // Starts at z = -0.01, a little behind the bow's end at 0, so that the overlap closes the
    // joint.
    k.Rod({s * 0.11f, 0, -0.01f}, {s * 0.11f, 0, 0.26f}, r, r, kMagnet, 4);
    k.Rod({s * 0.11f, 0, 0.26f}, {s * 0.11f, 0, 0.36f}, r * 1.05f, r * 1.05f, colour::kSteel, 4);
  }
  // Ends the shift and the 1.25 scale pushed at the start, which apply to every rod in between.
  k.Pop();
  return k.Build();
}

// The shape is the same on both sides, with a wing on each, so that one mesh fits either foot.
std::shared_ptr<engine::Mesh> Shoe() {
  MeshKit k("Shoe");
  k.Block({0, 0.03f, -0.02f}, {0.26f, 0.17f, 0.44f}, kShoe, {0, 0, 0}, {0.9f, 0.72f}, {0, -0.05f});
  k.Rod({0, 0.08f, -0.09f}, {0, 0.2f, -0.09f}, 0.152f, 0.15f, Shade(kShoe, 0.8f), 8);
  k.Block({0, -0.065f, -0.02f}, {0.28f, 0.06f, 0.47f}, Color::White());
  k.Block({0, -0.01f, 0.175f}, {0.25f, 0.1f, 0.09f}, Color::White(), {0, 0, 0}, {0.9f, 0.6f});
  k.Block({0, 0.08f, 0.05f}, {0.1f, 0.02f, 0.16f}, Color::White(), {-20, 0, 0});
  // The quarter turn about y lays the flat wing outline along the shoe's length, so its negative x
  // values trail behind the heel.
  for (float s : {-1.f, 1.f})
    k.Slab({s * 0.145f, 0.13f, -0.17f},
           {{0.06f, 0},
            {-0.04f, 0.04f},
            {-0.2f, 0.14f},
            {-0.15f, 0.06f},
            {-0.23f, 0.05f},
            {-0.14f, -0.01f}},
           0.02f, kWing, {0, -90, 0});
  return k.Build();
}

std::shared_ptr<engine::Mesh> ShadowBlob() {
  MeshKit k("Shadow");
  // Raised by 0.02 to stay off the surface below, and faded from alpha 0.42 to 0 for a soft rim.
  k.SoftDisc({0, 0.02f, 0}, 0.42f, 0.5f, {0, 0, 0, 0.42f}, {0, 0, 0, 0}, 18);
  return k.Build();
}

// Two flat stars crossed at a right angle, so that a spinning star never shows only its thin edge.
std::shared_ptr<engine::Mesh> Star() {
  MeshKit k("DizzyStar");
  for (float turn : {0.f, 90.f}) {
    // Star-shaped about its centre, as a slab's outline must be.
    k.Slab({0, 0, 0},
           {{0, 0.13f},
            {0.03f, 0.04f},
            {0.124f, 0.04f},
            {0.048f, -0.015f},
            {0.076f, -0.105f},
            {0, -0.05f},
            {-0.076f, -0.105f},
            {-0.048f, -0.015f},
            {-0.124f, 0.04f},
            {-0.03f, 0.04f}},
           0.035f, {1.0f, 0.88f, 0.2f, 1}, {0, turn, 0});
  }
  return k.Build();
}

std::shared_ptr<engine::Mesh> Bubble() {
  MeshKit k("ShieldBubble");
  k.Ball({0, 0, 0}, {1.5f, 1.85f, 1.4f}, kShield, 14, 9);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Halo() {
  MeshKit k("ShieldHalo");
  k.Ring({0, 0, 0}, 1.55f, 0.045f, 0.045f, {1.0f, 0.92f, 0.55f, 0.75f}, 28, 4);
  for (int i = 0; i < 6; ++i) {
    // Spaces six beads 60 degrees apart on the ring's own radius of 1.55; bead 1 sits at x =
    // 0.775, z = 1.342. Change the radius in both places.
    float a = 6.2831853f * static_cast<float>(i) / 6;
    k.Ball({1.55f * std::cos(a), 0, 1.55f * std::sin(a)}, Vector3(0.09f),
           {1.0f, 1.0f, 0.85f, 0.95f}, 6, 4);
  }
  return k.Build();
}

}  // namespace

void DressJetpack(GameObject* jetpack) {
  // Static, so the meshes are built on the first call and shared by every later jetpack; both
  // flames use the one flame mesh.
  static const auto pack = Jetpack(), flame = Flame();
  Wear(jetpack, pack, kRun);
  int i = 0;
  for (float s : {-1.f, 1.f}) {
    GameObject* f = Child(jetpack, "JetFlame", {s * 0.17f, -0.43f, 0});
    WearClear(f, flame);
    auto* pulse = f->AddComponent<art::Pulse>();
    // The length takes the full pulse and the width only 0.3 of it, so the flame mostly stretches
    // and shrinks downwards.
    pulse->axes = {0.3f, 1, 0.3f};
    pulse->amount = 0.22f;
    pulse->rate = 7;
    pulse->flicker = 0.6f;
    // Gives the flames phases 0 and 0.37, so they don't beat in step.
    pulse->phase = 0.37f * static_cast<float>(i++);
  }
}

void DressMagnet(GameObject* magnet) {
  static const auto mesh = Magnet();
  Wear(magnet, mesh, kRun);
}

void DressShoe(GameObject* shoe) {
  static const auto mesh = Shoe();
  Wear(shoe, mesh, kRun);
}

void DressShadow(GameObject* shadow) {
  static const auto mesh = ShadowBlob();
  WearClear(shadow, mesh);
}

void DressDieEffect(GameObject* effect) {
  static const auto star = Star();
  // Over the head of a runner fallen forward.
  GameObject* orbit = Child(effect, "DizzyOrbit", {0, 0.05f, 1.3f});
  orbit->AddComponent<engine::Spin>(engine::Vector3(0, 220, 0));
  for (int i = 0; i < 5; ++i) {
    // Five stars, 72 degrees apart, on a circle of radius 0.5, with sin(3a) staggering their
    // heights. Star 1 sits at x = 0.155, y = -0.035, z = 0.476.
    float a = 6.2831853f * static_cast<float>(i) / 5;
    GameObject* s = Child(orbit, "DizzyStar",
                          {0.5f * std::cos(a), 0.06f * std::sin(3 * a), 0.5f * std::sin(a)});
    Wear(s, star, kRun);
    // Turns against the orbit, which carries the star along at 220, so its net turn is -300 + 220
    // = -80.
    s->AddComponent<engine::Spin>(engine::Vector3(0, -300, 0));
  }
}

void DressShieldEffect(GameObject* effect) {
  static const auto bubble = Bubble(), halo = Halo();
  WearClear(effect, bubble);
  auto* pulse = effect->AddComponent<art::Pulse>();
  pulse->amount = 0.04f;
  pulse->rate = 1.5f;
  GameObject* ring = Child(effect, "ShieldHalo", {0, -0.4f, 0});
  ring->transform()->SetLocalEulerAngles({12, 0, 0});
  // The tilt is on the parent and the spin on this child, so the halo turns about its tilted axis
  // and the tilt itself stays put.
  GameObject* spin = Child(ring, "ShieldHaloSpin", {0, 0, 0});
  WearClear(spin, halo);
  spin->AddComponent<engine::Spin>(engine::Vector3(0, 90, 0));
}

}  // namespace content::looks
