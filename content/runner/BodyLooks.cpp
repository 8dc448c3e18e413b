// The four characters' bodies, one mesh per part of the figure. Proportions are chunky (big
// head, hands and feet) so a runner reads at a glance from the run camera behind and above;
// each character differs in silhouette as well as colour: 里法特 a young treasure hunter in a
// turquoise vest, 阿利姆 an older merchant in a long maroon tunic, 奥马尔 a broad porter with
// bare arms and curly hair, 沙米尔 a slim thief in dark clothes and wrapped shins.
#include <algorithm>
#include <array>
#include <string>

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

// The style of the top affects more than the torso: the hips, arms and forearms also branch on it,
// so a new value needs a look at each of them.
enum class Top { Vest, Tunic, Sleeveless, Shirt };
enum class Hair { Short, Greying, Curly, Long };
enum class Legs { Straight, Baggy, Wrapped };
// Read only by Shin, which builds the foot and the lower leg as one mesh.
enum class Feet { Boots, HighBoots, Slippers, SoftShoes };

// The data from which all of a character's meshes are made. The colours and styles are given for
// every character, while the proportions and the sash may be left out and keep their defaults.
struct Body {
  const char* name;
  Color skin, hair, top, trim, sleeve, trousers, feet;
  Top topStyle;
  Hair hairStyle;
  Legs legs;
  Feet feetStyle;
  float width = 1;  // shoulders and chest
  float limb = 1;   // thickness of arms and legs
  float head = 1;
  Color sash{0, 0, 0, 0};  // a cloth band at the waist, when it has alpha
};

constexpr Color kLinen{0.86f, 0.80f, 0.68f, 1};

// The position in this table is the character's number: MeshesOf uses it as an index and
// DressBodies matches it to the outfit's characters. Reordering the rows would put bodies on the
// wrong characters.
const Body kBodies[4] = {
    {.name = "Rifat",
     .skin = {0.87f, 0.66f, 0.48f, 1},
     .hair = {0.24f, 0.14f, 0.07f, 1},
     .top = {0.10f, 0.56f, 0.60f, 1},
     .trim = {0.98f, 0.78f, 0.30f, 1},
     .sleeve = kLinen,
     .trousers = {0.20f, 0.29f, 0.52f, 1},
     .feet = {0.46f, 0.28f, 0.15f, 1},
     .topStyle = Top::Vest,
     .hairStyle = Hair::Short,
     .legs = Legs::Straight,
     .feetStyle = Feet::Boots,
     .sash = {0.82f, 0.18f, 0.16f, 1}},
    {.name = "Alim",
     .skin = {0.74f, 0.52f, 0.36f, 1},
     .hair = {0.32f, 0.29f, 0.27f, 1},
     .top = {0.56f, 0.14f, 0.20f, 1},
     .trim = colour::kGold,
     .sleeve = {0.56f, 0.14f, 0.20f, 1},
     .trousers = {0.92f, 0.87f, 0.76f, 1},
     .feet = {0.62f, 0.20f, 0.10f, 1},
     .topStyle = Top::Tunic,
     .hairStyle = Hair::Greying,
     .legs = Legs::Baggy,
     .feetStyle = Feet::Slippers,
     .width = 1.04f},
    {.name = "Omar",
     .skin = {0.52f, 0.34f, 0.22f, 1},
     .hair = {0.10f, 0.08f, 0.07f, 1},
     .top = {0.88f, 0.45f, 0.13f, 1},
     .trim = {0.42f, 0.20f, 0.08f, 1},
     .sleeve = {0.52f, 0.34f, 0.22f, 1},
     .trousers = {0.95f, 0.94f, 0.90f, 1},
     .feet = {0.32f, 0.20f, 0.12f, 1},
     .topStyle = Top::Sleeveless,
     .hairStyle = Hair::Curly,
     .legs = Legs::Baggy,
     .feetStyle = Feet::HighBoots,
     .width = 1.12f,
     .limb = 1.14f,
     .head = 1.05f},
    {.name = "Shamir",
     .skin = {0.94f, 0.78f, 0.64f, 1},
     .hair = {0.09f, 0.09f, 0.13f, 1},
     .top = {0.20f, 0.22f, 0.36f, 1},
     .trim = {0.62f, 0.60f, 0.56f, 1},
     .sleeve = {0.20f, 0.22f, 0.36f, 1},
     .trousers = {0.13f, 0.13f, 0.17f, 1},
     .feet = {0.24f, 0.24f, 0.30f, 1},
     .topStyle = Top::Shirt,
     .hairStyle = Hair::Long,
     .legs = Legs::Wrapped,
     .feetStyle = Feet::SoftShoes,
     .width = 0.96f,
     .limb = 0.95f},
};

constexpr Color kEye{0.10f, 0.07f, 0.06f, 1};
constexpr Color kLips{0.55f, 0.24f, 0.20f, 1};
constexpr Color kSole{0.20f, 0.13f, 0.08f, 1};

// Joins the character's name and the part into the mesh's name, such as "RifatHead".
std::string Named(const Body& b, const char* part) { return std::string(b.name) + part; }

// ---- head ------------------------------------------------------------------------------

void HairOf(MeshKit& k, const Body& b) {
  // The positions are in the head's own units, because Head calls this while its lift and scale
  // are still in force.
  const Color h = b.hair;
  switch (b.hairStyle) {
    case Hair::Short:
      k.Dome({0, 0.17f, -0.02f}, {0.29f, 0.27f, 0.30f}, h, 8, 3, {-18, 0, 0});
      k.Block({0, 0.06f, -0.19f}, {0.46f, 0.26f, 0.14f}, h);
      // The sign mirrors one piece to both sides of the head.
      for (float s : {-1.f, 1.f}) k.Block({s * 0.255f, 0.13f, 0.03f}, {0.05f, 0.12f, 0.08f}, h);
      break;
    case Hair::Greying:
      k.Dome({0, 0.15f, -0.03f}, {0.29f, 0.26f, 0.30f}, h, 8, 3, {-22, 0, 0});
      // The back and the sides use a shade factor of 1.5 while the crown keeps the plain colour,
      // which makes the hair look greying.
      k.Block({0, 0.05f, -0.19f}, {0.47f, 0.24f, 0.14f}, Shade(h, 1.5f));
      for (float s : {-1.f, 1.f})
        k.Block({s * 0.26f, 0.12f, 0.02f}, {0.05f, 0.14f, 0.1f}, Shade(h, 1.5f));
      break;
    case Hair::Curly: {
      k.Dome({0, 0.16f, -0.03f}, {0.30f, 0.28f, 0.31f}, h, 8, 3, {-16, 0, 0});
      // Kept below the helmets' crowns, so that only the sides and the back show.
      const Vector3 curls[] = {{0.2f, 0.27f, 0.04f},    {-0.2f, 0.27f, 0.04f},
                               {0.22f, 0.26f, -0.12f},  {-0.22f, 0.26f, -0.12f},
                               {0, 0.27f, -0.22f},      {0.14f, 0.17f, -0.24f},
                               {-0.14f, 0.17f, -0.24f}, {0, 0.08f, -0.27f},
                               {0.25f, 0.15f, -0.03f},  {-0.25f, 0.15f, -0.03f}};
      // Even curls get the shaded colour and odd ones the plain colour. Mirrored curls stand next
      // to each other in the list, so the left and right of a pair always differ.
      int i = 0;
      for (const Vector3& c : curls)
        k.Ball(c, Vector3(0.12f), (i++ % 2) ? h : Shade(h, 1.6f), 6, 4);
      break;
    }
    case Hair::Long:
      k.Dome({0, 0.17f, -0.02f}, {0.295f, 0.28f, 0.31f}, h, 8, 3, {-16, 0, 0});
      // This block reaches down to about -0.23, against -0.07 for the short hair, and so hangs
      // over the neck.
      k.Block({0, -0.02f, -0.2f}, {0.5f, 0.42f, 0.15f}, h, {8, 0, 0}, {1.02f, 1});
      k.Block({0.06f, 0.25f, 0.215f}, {0.26f, 0.07f, 0.06f}, Shade(h, 1.3f), {-20, 0, -14});
      for (float s : {-1.f, 1.f}) k.Block({s * 0.26f, 0.06f, 0.0f}, {0.06f, 0.3f, 0.14f}, h);
      break;
  }
}

std::shared_ptr<engine::Mesh> Head(const Body& b) {
  MeshKit k(Named(b, "Head"));
  // Everything up to Pop is lifted and scaled together, hair included, so the face and hair keep
  // their fit when a character's head size changes; Omar's is 1.05 times the common scale.
  k.Push(kHeadLift, {0, 0, 0}, Vector3(kHeadScale * b.head));
  const Color s = b.skin;
  k.Ball({0, 0.1f, 0}, {0.27f, 0.29f, 0.27f}, s, 10, 6);
  k.Block({0, -0.06f, 0.045f}, {0.36f, 0.17f, 0.32f}, s, {0, 0, 0}, {1.12f, 1.05f});
  k.Block({0, 0.05f, 0.265f}, {0.075f, 0.11f, 0.08f}, Shade(s, 0.9f), {0, 0, 0}, {0.5f, 0.3f},
          {0, -0.02f});
  k.Block({0, -0.045f, 0.245f}, {0.11f, 0.03f, 0.04f}, kLips);
  // One pass per side builds an eye, its glint, the brow and the ear. The glint sits at 0.088 and
  // not at the eye's 0.1, a little towards the nose, and the brow's tilt changes sign with the
  // side.
  for (float x : {-1.f, 1.f}) {
    k.Block({x * 0.1f, 0.13f, 0.24f}, {0.065f, 0.08f, 0.05f}, kEye);
    k.Block({x * 0.088f, 0.15f, 0.263f}, {0.022f, 0.022f, 0.012f}, Color::White());
    k.Block({x * 0.1f, 0.21f, 0.238f}, {0.115f, 0.035f, 0.05f}, Shade(b.hair, 0.8f),
            {0, 0, -x * 8});
    k.Block({x * 0.27f, 0.08f, 0.0f}, {0.05f, 0.12f, 0.09f}, Shade(s, 0.92f));
  }
  HairOf(k, b);
  k.Pop();
  return k.Build();
}

// ---- trunk -------------------------------------------------------------------------------

std::shared_ptr<engine::Mesh> Torso(const Body& b) {
  MeshKit k(Named(b, "Torso"));
  const float w = b.width;
  const Color top = b.top;
  // Three blocks stack without gaps: 0 to 0.4, 0.4 to 0.84 and 0.84 to 0.96. The last pair scales
  // a block's top to meet the next one: 0.58 * 1.2 is about 0.70 and 0.70 * 1.14 about 0.8. Change
  // a size and its neighbour's factor has to follow.
  k.Block({0, 0.2f, 0}, {0.58f * w, 0.4f, 0.36f}, top, {0, 0, 0}, {1.2f, 1.12f});
  k.Block({0, 0.62f, 0}, {0.70f * w, 0.44f, 0.40f}, top, {0, 0, 0}, {1.14f, 0.92f});
  k.Block({0, 0.9f, 0}, {0.8f * w, 0.12f, 0.368f}, top, {0, 0, 0}, {0.55f, 0.75f});
  // The neck starts at 0.88, inside the shoulder block, so no gap shows. Its thickness does not
  // follow the character's width.
  k.Rod({0, 0.88f, 0.01f}, {0, 1.04f, 0.01f}, 0.115f, 0.105f, b.skin, 6);
  switch (b.topStyle) {
    case Top::Vest:
      // The shirt shows in the vest's opening; a gold diamond marks the back.
      k.Slab({0, 0.52f, 0.196f}, {{-0.15f, 0.3f}, {0.15f, 0.3f}, {0.05f, -0.34f}, {-0.05f, -0.34f}},
             0.03f, kLinen);
      k.Block({0, 0.9f, 0.1f}, {0.3f, 0.1f, 0.16f}, kLinen, {0, 0, 0}, {1.1f, 1});
      // The front of the figure faces positive z, so a negative z puts this piece on the back.
      k.Slab({0, 0.55f, -0.196f}, {{0, 0.17f}, {0.13f, 0}, {0, -0.17f}, {-0.13f, 0}}, 0.03f,
             b.trim);
      k.Block({0, 0.05f, 0}, {0.62f * w, 0.06f, 0.375f}, Shade(b.top, 0.7f));
      break;
    case Top::Tunic:
      k.Block({0, 0.5f, 0.2f}, {0.07f, 0.72f, 0.03f}, b.trim);
      k.Rod({0, 0.86f, 0.01f}, {0, 0.92f, 0.01f}, 0.15f, 0.14f, b.trim, 6);
      for (float y : {0.35f, 0.55f, 0.72f}) k.Ball({0, y, 0.215f}, Vector3(0.025f), b.trim, 4, 3);
      break;
    case Top::Sleeveless:
      // A patch of skin colour stands for the open neck; no hole is cut in the chest.
      k.Slab({0, 0.82f, 0.19f}, {{-0.13f, 0.1f}, {0.13f, 0.1f}, {0, -0.16f}}, 0.03f, b.skin);
      k.Block({0, 0.3f, 0}, {0.68f * w, 0.07f, 0.405f}, b.trim);
      k.Slab({0, 0.6f, -0.2f}, {{0, 0.16f}, {0.16f, -0.1f}, {-0.16f, -0.1f}}, 0.03f, b.trim);
      break;
    case Top::Shirt:
      k.Block({0, 0.45f, 0.19f}, {0.05f, 0.8f, 0.03f}, Shade(b.top, 0.7f));
      break;
  }
  return k.Build();
}

std::shared_ptr<engine::Mesh> Hips(const Body& b) {
  MeshKit k(Named(b, "Hips"));
  // Caps the hips of broad characters: Omar's 1.12 becomes 1.05, while Shamir's 0.96 stays as it
  // is.
  const float w = std::min(b.width, 1.05f);
  k.Block({0, -0.06f, 0}, {0.6f * w, 0.42f, 0.37f}, b.trousers, {0, 0, 0}, {1.0f, 0.98f});
  if (b.topStyle == Top::Tunic) {
    // The tunic hangs to mid-thigh, flaring a little.
    k.Block({0, -0.12f, 0}, {0.72f, 0.5f, 0.46f}, b.top, {0, 0, 0}, {0.9f, 0.84f});
    // The trim ends at -0.37, level with the tunic's lower edge, and is 0.005 wider and deeper so
    // that it shows outside the cloth.
    k.Block({0, -0.345f, 0}, {0.725f, 0.05f, 0.465f}, b.trim);
  }
  // The default sash has zero alpha, so a character whose row sets none gets no band.
  if (b.sash.a > 0) {
    // The radius of 0.35 exceeds the hips' half width of 0.3, which keeps the band outside the
    // trousers.
    k.Rod({0, 0.02f, 0}, {0, 0.15f, 0}, 0.35f * w, 0.35f * w, b.sash, 8, 0.62f);
    k.Block({-0.2f, -0.1f, 0.2f}, {0.09f, 0.22f, 0.03f}, Shade(b.sash, 0.85f), {0, 0, 12});
    k.Block({-0.13f, -0.12f, 0.2f}, {0.08f, 0.2f, 0.03f}, b.sash, {0, 0, -8});
  }
  return k.Build();
}

// ---- limbs (one mesh for left and right) ------------------------------------------------

std::shared_ptr<engine::Mesh> Arm(const Body& b) {
  MeshKit k(Named(b, "Arm"));
  const float l = b.limb;
  const bool bare = b.topStyle == Top::Sleeveless;
  const Color upper = bare ? b.skin : b.sleeve;
  // On bare arms the shoulder ball takes the colour of the top, so the garment appears to end
  // there and the skin to begin below it.
  k.Ball({0, -0.04f, 0}, Vector3(0.15f * l), bare ? b.top : upper, 6, 4);
  if (b.topStyle == Top::Vest) {
    // Sleeves rolled up above the elbow.
    k.Rod({0, -0.05f, 0}, {0, -0.34f, 0}, 0.13f * l, 0.118f * l, upper);
    // The cuff overlaps the sleeve above it and the skin below it, at -0.31 to -0.34 and -0.38 to
    // -0.39, so no gap opens between the pieces.
    k.Rod({0, -0.31f, 0}, {0, -0.39f, 0}, 0.13f * l, 0.13f * l, Shade(upper, 0.9f));
    k.Rod({0, -0.38f, 0}, {0, -0.47f, 0}, 0.105f * l, 0.1f * l, b.skin);
  } else {
    k.Rod({0, -0.05f, 0}, {0, -0.47f, 0}, 0.13f * l, 0.11f * l, upper);
  }
  // The band's radius of 0.14 is larger than the arm's at that height, which keeps it visible.
  if (bare) k.Rod({0, -0.17f, 0}, {0, -0.24f, 0}, 0.14f * l, 0.137f * l, colour::kGold);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Forearm(const Body& b) {
  MeshKit k(Named(b, "Forearm"));
  const float l = b.limb;
  const bool sleeved = b.topStyle == Top::Tunic || b.topStyle == Top::Shirt;
  // Only the tunic and the shirt have long sleeves; with the other tops the forearm is bare.
  const Color lower = sleeved ? b.sleeve : b.skin;
  // A ball at the origin, where the forearm turns, fills the elbow when the arm bends.
  k.Ball({0, 0, 0}, Vector3(0.115f * l), lower, 6, 4);
  k.Rod({0, 0, 0}, {0, -0.38f, 0}, 0.11f * l, 0.09f * l, lower);
  if (b.topStyle == Top::Tunic) k.Rod({0, -0.3f, 0}, {0, -0.38f, 0}, 0.105f, 0.1f, b.trim);
  if (b.topStyle == Top::Sleeveless)
    k.Rod({0, -0.14f, 0}, {0, -0.36f, 0}, 0.118f * l, 0.105f * l, colour::kLeather);
  // Two wrist bands, from -0.24 to -0.29 and from -0.31 to -0.36.
  if (b.topStyle == Top::Shirt)
    for (float y : {-0.24f, -0.31f}) k.Rod({0, y, 0}, {0, y - 0.05f, 0}, 0.1f, 0.098f, b.trim);
  k.Block({0, -0.47f, 0.01f}, {0.15f, 0.19f, 0.19f}, b.skin, {0, 0, 0}, {0.85f, 0.85f});
  // The thumb points forward and lies at x = 0, so the same mesh fits the left and the right arm.
  k.Block({0, -0.42f, 0.11f}, {0.06f, 0.1f, 0.07f}, b.skin);
  return k.Build();
}

std::shared_ptr<engine::Mesh> Thigh(const Body& b) {
  MeshKit k(Named(b, "Thigh"));
  const float l = b.limb;
  // Baggy trousers hardly narrow towards the knee and end in a ball that rounds them off. The
  // others taper to 0.155, the radius of the ball at the top of the shin.
  if (b.legs == Legs::Baggy) {
    k.Rod({0, 0.05f, 0}, {0, -0.7f, 0}, 0.19f * l, 0.175f * l, b.trousers);
    k.Ball({0, -0.7f, 0}, Vector3(0.175f * l), b.trousers, 6, 4);
  } else {
    k.Rod({0, 0.05f, 0}, {0, -0.72f, 0}, 0.19f * l, 0.155f * l, b.trousers);
  }
  return k.Build();
}

std::shared_ptr<engine::Mesh> Shin(const Body& b) {
  MeshKit k(Named(b, "Shin"));
  const float l = b.limb;
  const Color f = b.feet;
  k.Ball({0, 0, 0}, Vector3(0.155f * l), b.trousers, 6, 4);
  // The leg covering is built first and the footwear after it, from separate styles, so any
  // pairing of the two yields a mesh.
  switch (b.legs) {
    case Legs::Straight:
      k.Rod({0, 0, 0}, {0, -0.46f, 0}, 0.15f * l, 0.125f * l, b.trousers);
      break;
    case Legs::Baggy:
      k.Rod({0, 0, 0}, {0, -0.44f, 0}, 0.165f * l, 0.125f * l, b.trousers);
      k.Rod({0, -0.42f, 0}, {0, -0.48f, 0}, 0.12f * l, 0.115f * l, Shade(b.trousers, 0.85f));
      break;
    case Legs::Wrapped:
      k.Rod({0, 0, 0}, {0, -0.12f, 0}, 0.135f, 0.13f, b.trousers);
      for (int i = 0; i < 5; ++i) {
        // Five bands run from -0.1 to -0.6. Each begins at the radius where the previous one
        // ended, 0.124 for the second, so the wrapping tapers without steps, and every other band
        // is darker.
        float y = -0.1f - 0.1f * static_cast<float>(i);
        k.Rod({0, y, 0}, {0, y - 0.1f, 0}, 0.128f - 0.004f * static_cast<float>(i),
              0.124f - 0.004f * static_cast<float>(i), i % 2 ? Shade(b.trim, 0.85f) : b.trim);
      }
      break;
  }
  switch (b.feetStyle) {
    case Feet::Boots:
    case Feet::HighBoots: {
      // High boots start at -0.2 and ordinary ones at -0.38; the cuff below is placed relative to
      // this top edge.
      const float top = b.feetStyle == Feet::HighBoots ? -0.2f : -0.38f;
      k.Rod({0, top, 0}, {0, -0.7f, 0}, 0.135f * l, 0.125f * l, f);
      k.Rod({0, top - 0.01f, 0}, {0, top - 0.07f, 0}, 0.15f * l, 0.148f * l, Shade(f, 0.8f));
      k.Block({0, -0.72f, 0.07f}, {0.21f, 0.13f, 0.37f}, f, {0, 0, 0}, {0.95f, 0.75f}, {0, -0.04f});
      // The soles of all footwear are centred at -0.785 and end between -0.80 and -0.805. Keep
      // that level when changing a shoe, or the character will float above the ground or sink into
      // it.
      k.Block({0, -0.785f, 0.07f}, {0.225f, 0.04f, 0.39f}, kSole);
      break;
    }
    case Feet::Slippers:
      // The bare ankle starts at -0.46, just inside the trouser cuff that ends at -0.48.
      k.Rod({0, -0.46f, 0}, {0, -0.68f, 0}, 0.095f, 0.09f, b.skin);
      k.Block({0, -0.725f, 0.07f}, {0.2f, 0.11f, 0.36f}, f, {0, 0, 0}, {0.9f, 0.7f}, {0, -0.03f});
      // A small gold block, tilted by 35 degrees, forms the slipper's turned-up toe.
      k.Block({0, -0.71f, 0.28f}, {0.11f, 0.05f, 0.13f}, colour::kGold, {-35, 0, 0},
              {0.25f, 0.25f});
      k.Block({0, -0.785f, 0.08f}, {0.205f, 0.03f, 0.38f}, kSole);
      break;
    case Feet::SoftShoes:
      k.Block({0, -0.72f, 0.07f}, {0.2f, 0.14f, 0.35f}, f, {0, 0, 0}, {0.9f, 0.7f}, {0, -0.03f});
      k.Block({0, -0.785f, 0.07f}, {0.21f, 0.035f, 0.36f}, Shade(f, 0.6f));
      break;
  }
  return k.Build();
}

// Limbs appear once, since the left and right sides share a mesh.
struct BodyMeshes {
  std::shared_ptr<engine::Mesh> hips, torso, head, arm, forearm, thigh, shin;
};

const BodyMeshes& MeshesOf(size_t character) {
  // The meshes of all four characters are built on the first call and kept for the rest of the
  // program, so dressing another figure reuses them.
  static const std::array<BodyMeshes, 4> all = [] {
    std::array<BodyMeshes, 4> out;
    for (size_t i = 0; i < out.size(); ++i) {
      const Body& b = kBodies[i];
      // The order must follow the fields of BodyMeshes. They all have the same type, so the
      // compiler would accept two swapped parts.
      out[i] = {Hips(b), Torso(b), Head(b), Arm(b), Forearm(b), Thigh(b), Shin(b)};
    }
    return out;
  }();
  // The index is not checked; it has to be below 4.
  return all[character];
}

}  // namespace

void DressBodies(engine::GameObject* owner, const Outfit& outfit, art::Finish finish) {
  for (size_t i = 0; i < outfit.characters.size(); ++i) {
    engine::GameObject* body = outfit.characters[i].get();
    // An outfit may leave a character empty; that one is skipped and the others keep their
    // numbers.
    if (!body) continue;
    const BodyMeshes& m = MeshesOf(i);
    // Seven meshes serve eleven parts, with each limb mesh listed for left and right. The entries
    // point at the stored meshes, which outlive this call, so no shared pointer is copied into the
    // list.
    const std::pair<const char*, const std::shared_ptr<engine::Mesh>*> parts[] = {
        {part::kHips, &m.hips},        {part::kTorso, &m.torso}, {part::kHead, &m.head},
        {part::kArmL, &m.arm},         {part::kArmR, &m.arm},    {part::kForearmL, &m.forearm},
        {part::kForearmR, &m.forearm}, {part::kLegL, &m.thigh},  {part::kLegR, &m.thigh},
        {part::kShinL, &m.shin},       {part::kShinR, &m.shin}};
    for (auto& [path, mesh] : parts) LinkedPiece(body, owner, path, *mesh, finish);
  }
}

}  // namespace content::looks
