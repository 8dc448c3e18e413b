/*
 * Assembles the runner from the root object down: capsule, figure, animation and control, outfit,
 * then the props and effects the controller shows. The order matters, since the clips need both
 * animation components and everything hung on a limb needs the figure's parts. The controller
 * keeps references to the props, which start hidden.
 */
#include "content/runner/Player.h"

#include "content/runner/Figure.h"
#include "content/runner/Looks.h"
#include "content/runner/OutfitBuilder.h"
#include "engine/anim/Animation.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "run/AnimationManager.h"
#include "run/Controller.h"
#include "run/ignoreColl.h"

namespace content {

namespace {
engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector3 at,
                          bool active = true) {
  auto* go = engine::GameObject::Create(name, parent->transform());
  go->transform()->SetLocalPosition(at);
  go->SetActive(active);
  return go;
}
}  // namespace

engine::GameObject* BuildPlayer() {
  using engine::GameObject;
  GameObject* player = GameObject::Create("Player");
  player->SetTag("Player");

  auto* cc = player->AddComponent<engine::CharacterController>();
  cc->SetHeight(4);
  // Half of the height of 4, so the capsule stands on the player's origin and reaches from 0 to 4.
  cc->SetCenter({0, 2, 0});
  cc->SetRadius(kCapsuleRadius);
  cc->SetSkinWidth(kCapsuleSkin);
  cc->SetStepOffset(0.3f);

  // Comes before the outfit, the ray origins and the limb props, which all look up parts by path
  // below the player.
  BuildFigure(player);
  auto* clips = player->AddComponent<engine::Animation>();
  auto* controller = player->AddComponent<Controller>();
  auto* animation = player->AddComponent<AnimationManager>();
  AddRunnerClips(*clips, *animation);
  DressRunner(player);

  GameObject* shadow = Child(player, "ShadowPlane", {0, 0.1f, 0});
  shadow->transform()->SetLocalScale({2, 2, 1.2f});
  looks::DressShadow(shadow);

  controller->raycast = player->transform()->Find(part::kRayOrigin);
  controller->raycastRoll = player->transform()->Find(part::kRollRayOrigin);

  // The part lookups from here on are used without a null check, so renaming a figure part means
  // changing its part:: path too.
  GameObject* torso = player->transform()->Find(part::kTorso)->gameObject();
  // Made inactive and held by the controller. The offset is in the torso's space, and the straps
  // in the jetpack's mesh are measured to suit it.
  controller->jpuckObject = Child(torso, "Jetpack", {0, 0.5f, -0.45f}, false);
  controller->magnetObject = Child(player->transform()->Find(part::kForearmR)->gameObject(),
                                   "MagnetProp", {0, -0.4f, 0.1f}, false);
  controller->lTap = Child(player->transform()->Find(part::kShinL)->gameObject(), "ShoeL",
                           {0, -0.75f, 0.1f}, false);
  controller->rTap = Child(player->transform()->Find(part::kShinR)->gameObject(), "ShoeR",
                           {0, -0.75f, 0.1f}, false);
  controller->dieEffect = Child(player, "DieEffect", {0, 1, 0}, false);
  controller->shieldEffect = Child(player, "ShieldEffect", {0, 2, 0}, false);
  looks::DressJetpack(controller->jpuckObject.get());
  looks::DressMagnet(controller->magnetObject.get());
  // Both shoes get the same mesh, so the left and right offsets above match as well.
  looks::DressShoe(controller->lTap.get());
  looks::DressShoe(controller->rTap.get());
  looks::DressDieEffect(controller->dieEffect.get());
  looks::DressShieldEffect(controller->shieldEffect.get());

  // During the revive shield every block that touches this volume is cleared away.
  GameObject* clearer = Child(player, "ReviveClearer", {0, 2, 3});
  // The volume's object sits 3 ahead of the runner and 2 up, so it reaches blocks before the
  // runner does; as a trigger it detects them without pushing.
  auto* box = clearer->AddComponent<engine::BoxCollider>(engine::Vector3(6.5f, 6, 8));
  box->SetIsTrigger(true);
  clearer->AddComponent<engine::Rigidbody>();
  clearer->AddComponent<ignoreColl>();
  return player;
}

}  // namespace content
