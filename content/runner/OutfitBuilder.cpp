/*
 * Hangs the outfit's pieces on the parts of a finished figure and gathers them in one Outfit.
 * BuildOutfit makes each piece as an empty, named object at its offset, then passes the filled
 * Outfit to the looks functions, which add the meshes. DressRunner stores the result in the
 * player's customization component.
 */
#include "content/runner/OutfitBuilder.h"

#include <string>

#include "content/runner/Figure.h"
#include "content/runner/Looks.h"
#include "progress/characterCustomization.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;

// A path that finds no part hangs the piece on the owner itself, where the part-relative offset
// puts it in the wrong place, so the figure must exist first.
engine::Ref<GameObject> Piece(GameObject* owner, const char* partPath, const std::string& name,
                              Vector3 at, bool shown = false) {
  engine::Transform* part = owner->transform()->Find(partPath);
  GameObject* go = GameObject::Create(name, part ? part : owner->transform());
  go->transform()->SetLocalPosition(at);
  go->SetActive(shown);
  return go;
}

}  // namespace

Outfit BuildOutfit(GameObject* owner, art::Finish finish) {
  Outfit o;
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    o.characters[i] = Piece(owner, "Model", "CharacterBody" + n, {0, 0, 0}, i == 0);
    // OnHead turns a plain-head offset into one for the enlarged, lifted head: 0.25 becomes 0.12 +
    // 0.25 * 1.12 = 0.40.
    o.caps[i] = Piece(owner, part::kHead, "Helmet" + n, looks::OnHead({0, 0.25f, 0}), i == 0);
  }
  o.capChar3 = Piece(owner, part::kHead, "Helmet1ForCharacter3", looks::OnHead({0, 0.28f, 0}));
  for (int i = 0; i < 5; ++i)
    o.knifes[i] =
        Piece(owner, part::kForearmR, "Knife" + std::to_string(i + 1), {0, -0.47f, 0.02f});
  o.jacket[0] = Piece(owner, part::kTorso, "Jacket1", {0, 0.45f, 0});
  o.jacket[1] = Piece(owner, part::kTorso, "Jacket2", {0, 0.45f, 0});
  o.bear = Piece(owner, part::kHead, "Beard", looks::OnHead({0, -0.15f, 0.2f}));
  for (int i = 0; i < 3; ++i)
    o.belt[i] = Piece(owner, part::kHips, "Belt" + std::to_string(i + 1), {0, 0.05f, 0});
  o.ocular = Piece(owner, part::kHead, "GoldenSunglasses", looks::OnHead({0, 0.1f, 0.22f}));
  o.ak47 = Piece(owner, part::kTorso, "GoldenRifle", {0, 0.5f, -0.3f});
  o.clock = Piece(owner, part::kHips, "GoldenPistol", {0.3f, 0, 0});
  o.MaskAnonim = Piece(owner, part::kHead, "AnonymousMask", looks::OnHead({0, 0.05f, 0.22f}));
  looks::DressBodies(owner, o, finish);
  looks::DressHeadwear(o, finish);
  looks::DressGear(owner, o, finish);
  return o;
}

void DressRunner(GameObject* player) {
  Outfit outfit = BuildOutfit(player);
  // Only the component's Outfit part is assigned; its other fields keep their values.
  static_cast<Outfit&>(*player->AddComponent<characterCustomization>()) = outfit;
}

}  // namespace content
