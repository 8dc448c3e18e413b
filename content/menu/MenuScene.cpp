/*
 * Builds the menu scene: two cameras, the dressed runner on a stand, the menu's logic objects, and
 * the canvas with its panels. A local Scene struct gathers pointers as the parts appear, and the
 * panel builders read it to bind their buttons, so whatever they use must be set before they are
 * called. Once the panels are filled they are hidden, handed to Menu, and the shell is attached to
 * the finished canvas.
 */
#include "content/menu/MenuScene.h"

#include "content/art/Look.h"
#include "content/art/MeshKit.h"
#include "content/audio/Sounds.h"
#include "content/menu/FeedbackPanel.h"
#include "content/menu/GiftPackPanel.h"
#include "content/menu/HomeOnBackKey.h"
#include "content/menu/MenuParts.h"
#include "content/menu/MenuWidgets.h"
#include "content/runner/Figure.h"
#include "content/runner/OutfitBuilder.h"
#include "content/shell/MenuShell.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "progress/CharRotate.h"
#include "progress/DailyGift.h"
#include "progress/Menu.h"
#include "progress/MissionsList.h"
#include "progress/Shops.h"
#include "progress/Zelk_BgmManager.h"
#include "progress/characterCustomization.h"
#include "run/AnimationManager.h"

namespace content {

namespace {

using engine::GameObject;

// Pitch is in degrees, positive looking down. Both cameras clear to the same sky colour, so
// switching between them does not change the backdrop.
GameObject* Camera(const char* name, engine::Vector3 at, float pitch, float depth) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->transform()->SetEulerAngles({pitch, 0, 0});
  auto* camera = go->AddComponent<engine::Camera>();
  camera->SetFieldOfView(50);
  camera->SetDepth(depth);
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0.45f, 0.62f, 0.85f, 1});
  return go;
}

// A round sandstone step with a carpet, so that the preview stands on something in the sky.
void BuildPreviewStand() {
  // The static meshes are built on the first call and reused when the menu opens again; only the
  // objects that draw them are new each time. The stand's main layers top out just below height 0,
  // where the runner stands, a few thousandths apart so that their faces do not coincide.
  static const auto stand = [] {
    const engine::Color stone{0.82f, 0.70f, 0.52f, 1}, carpet{0.62f, 0.12f, 0.14f, 1},
        gold{1.0f, 0.78f, 0.22f, 1}, indigo{0.20f, 0.26f, 0.58f, 1};
    art::MeshKit k("PreviewStand");
    k.Rod({0, -0.32f, 0}, {0, -0.04f, 0}, 0.92f, 0.95f, stone, 14);
    k.Rod({0, -0.07f, 0}, {0, -0.02f, 0}, 0.98f, 0.98f, art::Shade(stone, 0.8f), 14);
    k.Rod({0, -0.02f, 0}, {0, -0.005f, 0}, 0.76f, 0.76f, carpet, 14);
    k.Ring({0, -0.004f, 0}, 0.64f, 0.04f, 0.006f, gold, 14, 4);
    // The outline alternates tips 0.4 from the centre with notches at (0.12, 0.12), about 0.17
    // out, which gives a four-pointed star; the turn of 90 degrees about x lays it flat on the
    // carpet.
    k.Slab({0, -0.003f, 0},
           {{0, 0.4f},
            {0.12f, 0.12f},
            {0.4f, 0},
            {0.12f, -0.12f},
            {0, -0.4f},
            {-0.12f, -0.12f},
            {-0.4f, 0},
            {-0.12f, 0.12f}},
           0.006f, indigo, {90, 0, 0});
    return k.Build();
  }();
  static const auto shadow = [] {
    art::MeshKit k("PreviewShadow");
    // Lies 0.003 above the ground height to stay clear of the carpet, and fades from 0.35 alpha to
    // nothing, hence the transparent material below.
    k.SoftDisc({0, 0.003f, 0}, 0.5f, 0.45f, {0, 0, 0, 0.35f}, {0, 0, 0, 0}, 16);
    return k.Build();
  }();
  art::Draw(GameObject::Create("PreviewStand"), stand, art::Painted(art::Finish::Lit));
  art::Draw(GameObject::Create("PreviewShadow"), shadow, art::PaintedClear(art::Finish::Lit));
}

// The runner standing in the menu, dressed as the player chose; the shop tries outfits on it.
// It is the object the host's purchase answers go to.
void BuildPreview(menu::Scene& s) {
  // The host's answers depend on this object, so keep its name and keep Shops on it.
  GameObject* preview = GameObject::Create("ShopManager");
  // Half a turn makes the runner face the cameras, which stand at negative z.
  preview->transform()->SetEulerAngles({0, 180, 0});
  BuildFigure(preview);
  Outfit outfit = BuildOutfit(preview, art::Finish::Lit);
  auto* clips = preview->AddComponent<engine::Animation>();
  auto* animation = preview->AddComponent<AnimationManager>();
  animation->isMenu = true;
  AddRunnerClips(*clips, *animation);
  s.shops = preview->AddComponent<Shops>();
  // The cast assigns just the Outfit base, leaving the component's other fields alone. Shops and
  // characterCustomization get the same outfit, so both dress the one figure.
  static_cast<Outfit&>(*s.shops) = outfit;
  s.shops->charSelect = true;
  s.previewDress = preview->AddComponent<characterCustomization>();
  static_cast<Outfit&>(*s.previewDress) = outfit;
  preview->AddComponent<CharRotate>()->Player = preview->transform();
}

void Build() {
  menu::Scene s;
  // Far and high enough that the preview stands whole between the daily gift and the start
  // button.
  GameObject* mainCamera = Camera("Main Camera", {0, 3.0f, -9.5f}, 6, 0);
  mainCamera->SetTag("MainCamera");
  mainCamera->AddComponent<engine::AudioListener>();
  // Nearer and lower than the main camera, and at depth 1 drawn after it, so once switched on it
  // covers the main view. Menu receives it below.
  s.cameraSecond = Camera("CameraSecond", {0, 2.3f, -5}, 4, 1);
  s.cameraSecond->SetActive(false);
  art::AddSun();

  BuildPreviewStand();
  BuildPreview(s);

  GameObject* menuObject = GameObject::Create("Menu");
  s.menu = menuObject->AddComponent<Menu>();
  // The shell's music, kept from the start screen, is the menu's; a menu opened without the
  // shell plays its own.
  if (Zelk_BgmManager::instance && Zelk_BgmManager::instance->_aud) {
    s.menu->bAudio = Zelk_BgmManager::instance->_aud;
  } else {
    // Also taken when the shell's manager exists but has no audio source; either way bAudio is
    // set.
    auto* music = menuObject->AddComponent<engine::AudioSource>();
    music->SetClip(sounds::MenuMusic());
    music->SetLoop(true);
    music->SetPlayOnAwake(true);
    music->SetVolume(0.5f);
    s.menu->bAudio = music;
  }
  // The gift is claimed before the missions read the balance, so both rewards add up.
  s.dailyGift = GameObject::Create("DailyGift")->AddComponent<DailyGift>();
  s.missions = GameObject::Create("Missions")->AddComponent<MissionsList>();

  GameObject* canvas = ui::Canvas("Canvas", 0);
  // The panels are made before any is filled, because the builders receive them through the struct
  // and bind buttons across them.
  s.home = menu::Group(canvas, "HomePanel");
  s.store = menu::Group(canvas, "StoreWindow");
  s.missionsPanel = ui::Panel(canvas, "MissionsPanel", ui::Fill(), menu::colour::kDim);
  s.giftPanel = ui::Panel(canvas, "GiftPanel", ui::Fill(), menu::colour::kDim);
  menu::BuildHome(s, canvas);
  menu::BuildStore(s);
  menu::BuildMissions(s);
  BuildGiftPack(s.giftPanel);
  const FeedbackPanels feedback = BuildFeedback(canvas, s.home, s.menu);
  s.store->SetActive(false);
  s.missionsPanel->SetActive(false);
  s.giftPanel->SetActive(false);

  Menu& m = *s.menu;
  m.mainPanel = s.home;
  m.storeWindow = s.store;
  m.cameraSecond = s.cameraSecond;
  m.leaderBoard = s.missionsPanel;
  // Menu knows the gift pack under two fields; both must point to the same panel.
  m.iapPanel = s.giftPanel;
  m.GiftPanel = s.giftPanel;
  m.fbWindow = feedback.form;
  m.fbNotLog = feedback.thanks;

  // Sits on the canvas rather than on the home panel: a behaviour on a hidden object gets no
  // updates and could not bring that panel back.
  canvas->AddComponent<menu::HomeOnBackKey>()->home = s.home;

  // Both children are found by name directly under the home panel, so this must come after
  // BuildHome and the names must match the ones used there.
  PlaceMenuShell({canvas, s.home, s.home->transform()->Find("MoreGameButton")->gameObject(),
                  s.home->transform()->Find("StockPanel")->gameObject()});
}

}  // namespace

void RegisterMenu() { engine::SceneManager::Register("menu", 1, Build); }

}  // namespace content
