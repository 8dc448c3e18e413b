/*
 * Builds the run scene in code: registration hands the scene manager a builder, which creates the
 * player with its pickups and trigger volumes, then the light, camera, track generator, world
 * bending and sound, and last the game controller with its screens. Objects are wired by direct
 * pointers, while buttons reach GameControll and itemAbsorb through operation names given as
 * strings, so a renamed method must be renamed here too. The HUD builder needs both components to
 * exist, stores most widgets in GameControll itself, and returns the few that itemAbsorb needs for
 * the builder to copy across.
 */
#include "content/main/MainScene.h"

#include "content/art/Icons.h"
#include "content/art/Look.h"
#include "content/audio/Sounds.h"
#include "content/menu/GiftPackPanel.h"
#include "content/runner/Player.h"
#include "content/shell/ShellMusicYields.h"
#include "content/track/Designs.h"
#include "content/track/Pickups.h"
#include "content/track/Segments.h"
#include "content/ui/Widgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/ActiveSwitch.h"
#include "progress/AudiosManager.h"
#include "progress/GameControll.h"
#include "run/CameraPos.h"
#include "run/CoinRotation.h"
#include "run/Controller.h"
#include "run/Generation.h"
#include "run/Magnet.h"
#include "run/ShaderSeting.h"
#include "run/itemAbsorb.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using ui::Place;

// Backs the small HUD buttons as well as the full-screen game over and gift panels, so a change of
// its 0.78 alpha shows in both.
const Color kPanelDark{0.08f, 0.06f, 0.05f, 0.78f};
const Color kButton{0.86f, 0.52f, 0.12f, 1};
const Color kButtonBlue{0.18f, 0.45f, 0.78f, 1};
const Color kGoldText{1, 0.86f, 0.3f, 1};

// The run's power-up panel entry: a picture with a draining fill over it.
GameObject* PowerEntry() {
  GameObject* entry = GameObject::CreateUI("PowerEntry");
  // The cast is unchecked: it relies on CreateUI giving the object a RectTransform, as do the
  // other casts of this kind below.
  auto* rt = static_cast<engine::RectTransform*>(entry->transform());
  rt->SetSizeDelta({84, 84});
  entry->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.35f});
  // Both pictures start without a sprite, since one template serves every power-up; AddPickupsTo
  // hands itemAbsorb this template together with the pictures and fills.
  auto* icon = ui::Picture(entry, "Icon", ui::Fill(), nullptr, {1, 1, 1, 0.85f});
  icon->SetType(engine::Image::Type::Filled);
  icon->SetFillMethod(engine::Image::FillMethod::Radial360);
  ui::Picture(entry, "Icon2", {{0.5f, 0.5f}, {0, 0}, {56, 56}}, nullptr);
  return entry;
}

// Templates are looked up by name, so each must be registered under exactly this name before the
// scene is built; RegisterMainScene does that for "PowerEntry".
void AddPickupsTo(itemAbsorb* a) {
  a->prefCoinDie = engine::Resources::LoadTemplate("CoinDie");
  a->preftapDie = engine::Resources::LoadTemplate("TapDie");
  a->prefdoubleDie = engine::Resources::LoadTemplate("DoubleDie");
  a->prefmagnetDie = engine::Resources::LoadTemplate("MagnetDie");
  a->pwEntry = engine::Resources::LoadTemplate("PowerEntry");
  a->magnetIco = PickupPicture("Magnet");
  a->koverIco = PickupPicture("Kover");
  a->botIco = PickupPicture("Bots");
  a->starIco = PickupPicture("Star");
  a->mLoad = art::Fill("FillMagnet", {0.9f, 0.15f, 0.15f, 0.7f});
  a->kvLoad = art::Fill("FillKover", {0.2f, 0.65f, 0.95f, 0.7f});
  a->bLoad = art::Fill("FillBots", {0.35f, 0.85f, 0.3f, 0.7f});
  a->sLoad = art::Fill("FillStar", {1, 0.85f, 0.1f, 0.7f});
  a->itemEffectObject = engine::Resources::LoadTemplate("ItemEffect");
  a->itemEffectMaterial = ItemEffectMaterial();
  a->bookEffectIco = PickupPicture("Book");
  a->pipeEffectIco = PickupPicture("Pipe");
  a->emeraldEffectIco = PickupPicture("Emerald");
  a->kalyanEffectIco = PickupPicture("Kalyan");
  a->lampEffectIco = PickupPicture("Lamp");
  a->urnEffectIco = PickupPicture("Urna");
  a->vazeEffectIco = PickupPicture("Vaza");
  a->goldEffectIco = PickupPicture("Gold");
  a->rubinEffectIco = PickupPicture("Rubin");
}

// Volumes that travel with the player: the magnet's pull and the coins' spin.
void AddPlayerVolumes(GameObject* player) {
  // A bare point 1.2 up and 1.5 ahead of the player, handed to Magnet below as its absorb
  // position. As a child of the player it moves along without any code.
  GameObject* absorb = GameObject::Create("AbsorbPoint", player->transform());
  absorb->transform()->SetLocalPosition({0, 1.2f, 1.5f});
  GameObject* magnet = GameObject::Create("MagnetArea", player->transform());
  // A radius of 11 around a centre 8 ahead reaches from 3 behind the player to 19 ahead, so the
  // pull favours what is still to come.
  magnet->transform()->SetLocalPosition({0, 2, 8});
  magnet->AddComponent<engine::SphereCollider>(11.f)->SetIsTrigger(true);
  magnet->AddComponent<engine::Rigidbody>();
  magnet->AddComponent<Magnet>()->magnetAbsorbPos = absorb;
  GameObject* spin = GameObject::Create("CoinSpinArea", player->transform());
  // The box is 50 long and centred 25 ahead, so it begins at the player and ends 50 in front;
  // moving the centre without changing the length would leave a gap or reach behind.
  spin->transform()->SetLocalPosition({0, 3, 25});
  spin->AddComponent<engine::BoxCollider>(engine::Vector3(8, 8, 50))->SetIsTrigger(true);
  spin->AddComponent<engine::Rigidbody>();
  spin->AddComponent<CoinRotation>();
}

// Carries the widgets itemAbsorb needs out of BuildHud; Build copies the four pointers over once
// the screens stand.
struct Hud {
  engine::Text* TEXT1 = nullptr;
  engine::Text* TEXT2 = nullptr;
  engine::Text* TEXT3 = nullptr;
  GameObject* pwList = nullptr;
};

// Both arguments must already be components in the scene, because buttons are bound to them while
// the screens are built. The pause, revive, game over and gift panels are filled first and then
// hidden.
Hud BuildHud(GameControll* game, itemAbsorb* items) {
  Hud hud;
  GameObject* canvas = ui::Canvas("HUD", 0);

  // Despite its name this group holds the controls seen during a run: counters, pause, stock and
  // gift buttons. GameControll gets the group, so switching it off hides them together.
  GameObject* controls = GameObject::CreateUI("MainMenuPanel", canvas->transform());
  static_cast<engine::RectTransform*>(controls->transform())->Stretch();
  game->MainMenuPanel = controls;

  // A place is anchor, offset and size, with the pivot at the anchor's fraction of the rectangle.
  // Here the icon's top left corner lies 24 in and 20 down, so it covers 24 to 80 across and the
  // label beside it starts at 90.
  ui::Picture(controls, "CoinIcon", {{0, 1}, {24, -20}, {56, 56}},
              art::Icon("HudCoin", art::Glyph::Disc, art::palette::kGold));
  game->coine = ui::Label(controls, "coine", {{0, 1}, {90, -22}, {300, 56}}, "0", 44, kGoldText,
                          engine::TextAnchor::MiddleLeft);
  ui::Outlined(game->coine.get());
  ui::Picture(controls, "LampIcon", {{0, 1}, {24, -84}, {56, 56}}, PickupPicture("Lamp"));
  game->lamlCount = ui::Label(controls, "lamlCount", {{0, 1}, {90, -86}, {200, 56}}, "0", 40,
                              engine::Color::White(), engine::TextAnchor::MiddleLeft);
  ui::Outlined(game->lamlCount.get());
  // Right-aligned in a box from 444 to 24 left of the screen's edge; digits about 260 wide begin
  // near 284, which leaves some 16 units to the caption ending at 300.
  game->distance = ui::Label(controls, "distance", {{1, 1}, {-24, -20}, {420, 64}}, "000000000", 52,
                             engine::Color::White(), engine::TextAnchor::MiddleRight);
  ui::Outlined(game->distance.get());
  // Nine digits take about 260 of the 420: the caption stands just left of them.
  ui::Outlined(ui::Label(controls, "DistanceCaption", {{1, 1}, {-300, -26}, {110, 50}}, "分数", 36,
                         kGoldText, engine::TextAnchor::MiddleRight));

  GameObject* pausePanel = ui::Panel(canvas, "PausePanel", ui::Fill(), {0, 0, 0, 0.55f});
  ui::Label(pausePanel, "Title", {{0.5f, 0.5f}, {0, 120}, {600, 90}}, "暂停", 72);
  auto* resume = ui::MakeButton(pausePanel, "ContinueButton", {{0.5f, 0.5f}, {0, -40}, {300, 90}},
                                "继续游戏", kButton, game, "isContinue");
  // GameControll is given no reference to this panel, so the buttons show and hide it through this
  // switch. The pause and resume buttons therefore each carry two calls: the game's operation
  // bound by MakeButton, and Show or Hide added after it.
  auto* pauseSwitch = pausePanel->AddComponent<engine::ActiveSwitch>();
  resume->onClick.AddPersistentCall(pauseSwitch, "Hide");
  pausePanel->SetActive(false);

  auto* pause = ui::MakeButton(controls, "PauseButton", {{1, 1}, {-24, -100}, {80, 80}}, "",
                               kPanelDark, game, "isPause");
  pause->onClick.AddPersistentCall(pauseSwitch, "Show");
  ui::Picture(pause->gameObject(), "Icon", {{0.5f, 0.5f}, {0, 0}, {60, 60}},
              art::Icon("HudPause", art::Glyph::Pause, engine::Color::White()));

  // One row per stock button: object name, the itemAbsorb operation it calls, the pickup whose
  // picture it shows, and the Hud field that receives its count label. The fields do not follow
  // the row order: the middle button fills TEXT3 and the last one TEXT2.
  struct Stock {
    const char* name;
    const char* operation;
    const char* kind;
    engine::Text* Hud::*count;
  } stocks[] = {{"MagnetButton", "CiTie", "Magnet", &Hud::TEXT1},
                {"FlyButton", "Kovera", "Kover", &Hud::TEXT3},
                {"ShoesButton", "Botss", "Bots", &Hud::TEXT2}};
  // Buttons stack upwards from the bottom right corner at 40, 150 and 260; each is 96 high, so the
  // step of 110 leaves a gap of 14.
  float y = 40;
  for (auto& s : stocks) {
    auto* b = ui::MakeButton(controls, s.name, {{1, 0}, {-24, y}, {96, 96}}, "", kPanelDark, items,
                             s.operation);
    ui::Picture(b->gameObject(), "Icon", {{0.5f, 0.5f}, {0, 6}, {66, 66}}, PickupPicture(s.kind));
    // The member pointer picks the Hud field to fill, and the label's object name is derived from
    // the same pointer so that the two agree: the FlyButton row stores into hud.TEXT3 and names
    // its label "TEXT3".
    hud.*s.count = ui::Label(b->gameObject(),
                             std::string("TEXT") + (s.count == &Hud::TEXT1   ? "1"
                                                    : s.count == &Hud::TEXT2 ? "2"
                                                                             : "3"),
                             {{1, 0}, {-4, 2}, {60, 34}}, "0", 28, engine::Color::White(),
                             engine::TextAnchor::LowerRight);
    ui::Outlined(hud.*s.count);
    y += 110;
  }
  auto* gift = ui::MakeButton(controls, "GiftButton", {{0, 0}, {24, 40}, {96, 96}}, "", kButtonBlue,
                              game, "OpenGift");
  ui::Picture(gift->gameObject(), "Icon", {{0.5f, 0.5f}, {0, 0}, {66, 66}},
              art::Icon("HudGift", art::Glyph::Gift, kGoldText));

  // A sibling of the controls rather than their child, so hiding the controls leaves the running
  // power-ups on screen.
  GameObject* power = GameObject::CreateUI("powerPanel", canvas->transform());
  static_cast<engine::RectTransform*>(power->transform())->Stretch();
  game->powerPanel = power;
  hud.pwList = GameObject::CreateUI("pwList", power->transform());
  {
    // Anchored at the middle of the left edge. Entries are 84 square, so four of them take 336 of
    // the 380 height and leave 44 for gaps.
    auto* rt = static_cast<engine::RectTransform*>(hud.pwList->transform());
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    rt->SetPivot({0, 0.5f});
    rt->SetAnchoredPosition({24, 40});
    rt->SetSizeDelta({96, 380});
  }

  GameObject* revive = ui::Panel(canvas, "SaveLifePanel", ui::Fill(), {0, 0, 0, 0.5f});
  ui::Label(revive, "Title", {{0.5f, 0.5f}, {0, 170}, {700, 80}}, "用神灯复活？", 60, kGoldText);
  auto* saveButton = ui::MakeButton(revive, "saveButton", {{0.5f, 0.5f}, {0, 0}, {220, 220}}, "",
                                    {1, 0.75f, 0.2f, 1}, game, "SaveLife");
  // The button's own image becomes the ring, so no separate object is needed: GameControll
  // receives the button's object below and can reach the radial fill through it.
  auto* ring = saveButton->GetComponent<engine::Image>();
  ring->SetSprite(engine::Sprite::Create(art::Fill("ReviveRing", engine::Color::White())));
  ring->SetType(engine::Image::Type::Filled);
  ring->SetFillMethod(engine::Image::FillMethod::Radial360);
  ui::Picture(saveButton->gameObject(), "Lamp", {{0.5f, 0.5f}, {0, 0}, {130, 130}},
              PickupPicture("Lamp"));
  game->saveButton = saveButton->gameObject();
  revive->SetActive(false);
  game->SaveLifePanel = revive;

  GameObject* over = ui::Panel(canvas, "GameOverPanel", ui::Fill(), kPanelDark);
  ui::Label(over, "Title", {{0.5f, 0.5f}, {0, 220}, {700, 90}}, "游戏结束", 76, kGoldText);
  // The three result lines start empty and are handed to GameControll, which owns the texts'
  // content from here on.
  game->goCoin = ui::Label(over, "goCoin", {{0.5f, 0.5f}, {0, 100}, {700, 60}}, "", 48);
  game->goScore = ui::Label(over, "goScore", {{0.5f, 0.5f}, {0, 30}, {700, 60}}, "", 48);
  game->goBScore =
      ui::Label(over, "goBScore", {{0.5f, 0.5f}, {0, -40}, {700, 60}}, "", 40, kGoldText);
  // At 300 wide and centred 170 to either side, the two buttons cover 20 to 320 from the middle,
  // with 40 between them.
  ui::MakeButton(over, "RestartButton", {{0.5f, 0.5f}, {-170, -170}, {300, 90}}, "重新开始",
                 kButton, game, "isRestart");
  ui::MakeButton(over, "MenuButton", {{0.5f, 0.5f}, {170, -170}, {300, 90}}, "主菜单", kButtonBlue,
                 game, "isMainMenu");
  over->SetActive(false);
  game->GameOverPanel = over;

  GameObject* giftPanel = ui::Panel(canvas, "GiftPanel", ui::Fill(), kPanelDark);
  // Fills a panel made here, so the run and the menu share one gift pack while each scene keeps
  // its own panel and decides when it shows.
  BuildGiftPack(giftPanel);
  giftPanel->SetActive(false);
  game->GiftPanel = giftPanel;
  return hud;
}

void Build() {
  // The player first: the world bending copies its speed when it starts.
  GameObject* player = BuildPlayer();
  player->GetComponent<Controller>()->startEffect = engine::Resources::LoadTemplate("StartEffect");
  // Created before the HUD because the stock buttons bind to it; its texts and power-up list
  // arrive only in the last lines of this function.
  auto* items = player->AddComponent<itemAbsorb>();
  AddPickupsTo(items);
  AddPlayerVolumes(player);

  art::AddSun();

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->SetFieldOfView(60);
  // The far plane lies beyond the 200 at which the fog closes, and the background is the fog's own
  // colour, so the track fades into the sky instead of being cut off. Keep these three in step.
  camera->SetFarClipPlane(260);
  camera->SetBackgroundColor(art::palette::kSky);
  cam->AddComponent<engine::AudioListener>();
  // High and steep enough that the runner (four units tall) fills the lower third of the
  // screen and the track ahead shows above its head, still five units behind it.
  auto* follow = cam->AddComponent<CameraPos>();
  follow->startPos = {0, 7.5f, -5};
  follow->angle = 32;

  auto* gen = GameObject::Create("Generation")->AddComponent<Generation>();
  gen->buildPrefs = SceneryTemplates();
  gen->obstraclePrefs = ObstacleTemplates();
  // One tier per design, in the order of Designs(). The lists are appended to, which counts on the
  // new picker starting with them empty.
  for (const Design& d : Designs()) gen->obstraclePicker.tiers.push_back(d.tier);
  gen->obstraclePicker.unlocks.assign(std::begin(kTierDistances), std::end(kTierDistances));
  gen->obstraclePicker.fade = kTierFade;
  gen->obstraclePicker.floor = kTierFloor;
  gen->obstraclePicker.spacing = kDesignSpacing;
  // Flattens a square table row by row: with n designs the pair (a, b) lands at a * n + b, so with
  // three designs the pair (1, 2) is entry 5. Swapping the loops would transpose it, and
  // reordering Designs() moves tiers and table together.
  for (const Design& a : Designs())
    for (const Design& b : Designs())
      gen->obstraclePicker.fastestAfter.push_back(FastestAfter(a, b));
  gen->floorPref = engine::Resources::LoadTemplate("FloorSegment");

  auto* bend = GameObject::Create("ShaderSeting")->AddComponent<ShaderSeting>();
  bend->blocksMaterialList = art::CurvedMaterials();
  bend->fogColor = art::palette::kSky;
  // A gentle sway: the world curves a few units at 60 ahead and fogs out by 200.
  bend->moveX = 12;
  bend->moveY = 6;
  bend->distance = 100;

  auto* audio = GameObject::Create("AudiosManager")->AddComponent<AudiosManager>();
  // Sounds are synthesized when first asked for, so the first build of this scene bears that cost
  // here rather than in the middle of a run.
  audio->backgroundClip = sounds::RunMusic();
  audio->musicClips = {{sounds::Swipe(), "Swipe", 0.75f},
                       {sounds::Hit(), "Hit", 0.75f},
                       {sounds::Coin(), "Coin", 0.5f},
                       {sounds::Power(), "Power", 0.75f}};
  PlaceShellMusicYields();

  auto* game = GameObject::Create("GameControll")->AddComponent<GameControll>();
  Hud hud = BuildHud(game, items);
  items->TEXT1 = hud.TEXT1;
  items->TEXT2 = hud.TEXT2;
  items->TEXT3 = hud.TEXT3;
  items->pwList = hud.pwList;
}

}  // namespace

// Only registers; nothing is created until the scene manager runs Build. The template has to be
// known by then, since AddPickupsTo loads it.
void RegisterMainScene() {
  engine::Resources::RegisterTemplate("PowerEntry", PowerEntry);
  engine::SceneManager::Register("main", 2, Build);
}

}  // namespace content
