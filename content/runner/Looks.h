#pragma once
// How the runner figure looks: the meshes of each character's body on the figure's parts, of
// every outfit object and of the power-up props, all made by code (art::MeshKit) and drawn with
// the painted material of the finish asked for. Each mesh is made once and shared by every
// figure that wears it; left and right limbs share theirs, so they draw together.
#include <memory>

#include "content/art/Look.h"
#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"
#include "progress/Outfit.h"

namespace content::looks {

// Gives every character body its meshes on the figure's parts, each shown with its body.
void DressBodies(engine::GameObject* owner, const Outfit& outfit, art::Finish finish);
// Helmets (and the first one as the third character wears it), beard, sunglasses and mask.
void DressHeadwear(const Outfit& outfit, art::Finish finish);
// Knives, jackets, belts, the golden rifle and pistol.
void DressGear(engine::GameObject* owner, const Outfit& outfit, art::Finish finish);

// The props and effects the run shows on its runner (curved like the rest of the run).
void DressJetpack(engine::GameObject* jetpack);
void DressMagnet(engine::GameObject* magnet);
void DressShoe(engine::GameObject* shoe);
void DressShadow(engine::GameObject* shadow);
void DressDieEffect(engine::GameObject* effect);
void DressShieldEffect(engine::GameObject* effect);

// ---- shared by the builders ------------------------------------------------------------

// The heads are drawn a size up and lifted off the shoulders (a stylised, readable figure);
// whatever sits on a head is made for the plain head and placed and scaled with these.
inline constexpr float kHeadScale = 1.12f;
inline constexpr engine::Vector3 kHeadLift{0, 0.12f, 0};
inline engine::Vector3 OnHead(engine::Vector3 p) { return kHeadLift + p * kHeadScale; }

// Draws the mesh on the object with the finish's painted material.
void Wear(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh, art::Finish finish);
// A piece of `look` that sits on another part of the figure (below `owner`, at `partPath`) and
// is shown exactly while `look` is: the mesh drawn on a new child of that part.
engine::GameObject* LinkedPiece(engine::GameObject* look, engine::GameObject* owner,
                                const char* partPath, std::shared_ptr<engine::Mesh> mesh,
                                art::Finish finish);

namespace colour {
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.22f, 1};
inline constexpr engine::Color kGoldDark{0.78f, 0.55f, 0.12f, 1};
inline constexpr engine::Color kSteel{0.78f, 0.80f, 0.84f, 1};
inline constexpr engine::Color kSteelDark{0.42f, 0.44f, 0.48f, 1};
inline constexpr engine::Color kLeather{0.45f, 0.27f, 0.14f, 1};
inline constexpr engine::Color kLeatherDark{0.28f, 0.17f, 0.09f, 1};
inline constexpr engine::Color kInk{0.08f, 0.07f, 0.07f, 1};
inline constexpr engine::Color kRuby{0.85f, 0.08f, 0.22f, 1};
inline constexpr engine::Color kEmerald{0.08f, 0.72f, 0.42f, 1};
}  // namespace colour

}  // namespace content::looks
