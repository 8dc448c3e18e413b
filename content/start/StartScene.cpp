/*
 * Builds the game's first scene from code: a camera, the ad, reward and music managers, the pause
 * and tip panels, and a canvas holding the home, loading and pause views. Registration only hands
 * over the building function; the objects come into being when it runs. Where a controller needs
 * widgets, pictures or music made here, it is first set to its defaults and then given them, so
 * that the values set here have the last word.
 */
#include "content/start/StartScene.h"

#include "content/art/Icons.h"
#include "content/audio/Sounds.h"
#include "content/compliance/ComplianceGuards.h"
#include "content/menu/MenuWidgets.h"
#include "content/shell/ShellArt.h"
#include "content/ui/FormWidgets.h"
#include "content/ui/Widgets.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "host/binding/ClickAD.h"
#include "host/binding/ShowADManager.h"
#include "host/calls/ZelkRewardManager.h"
#include "host/panels/Zelk_CanvasController.h"
#include "host/panels/Zelk_PausePanelManager.h"
#include "progress/Zelk_BgmManager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;

using menu::colour::kDim;
using menu::colour::kGold;
using menu::colour::kPlay;
// Shared by the start canvas's pause box and the tip panel, so a change here recolours both.
constexpr Color kBox{0.12f, 0.10f, 0.09f, 0.96f};

// The advice every game shown in China carries on its start screen.
constexpr const char* kHealthAdvice =
    "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
    "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";

// Returns the picture's own object, so that whatever is placed on it is shown and hidden with it.
// The home and loading views ask for the same sky and so share one texture.
GameObject* Backdrop(GameObject* parent, const std::string& name, shell::Sky sky) {
  engine::Image* picture = ui::Picture(parent, name, ui::Fill(), shell::Desert(sky));
  return picture->gameObject();
}

void BuildStartCanvas() {
  GameObject* root = ui::Canvas("Zelk_Canvas", 32767);
  auto* canvas = root->AddComponent<Zelk_CanvasController>();
  // Comes before the controller's fields are filled at the end of this function; run after that,
  // it could replace them with its defaults.
  canvas->EditorDefaults();

  GameObject* home = Backdrop(root, "StartHomePanel", shell::Sky::Dawn);
  ui::Outlined(
      ui::Label(home, "StartTitle", {{0.5f, 1}, {0, -150}, {800, 120}}, "三道跑酷", 96, kGold));
  // Three taps on the lamp show the store ads.
  engine::Image* lamp = ui::Picture(home, "StartLamp", {{0.5f, 0.5f}, {0, 40}, {150, 150}},
                                    art::Icon("StartLamp", art::Glyph::Lamp, kGold, 128));
  auto* taps = lamp->gameObject()->AddComponent<ClickAD>();
  taps->_adtype = ADClass::ShowOV;
  taps->弹出广告的点击次数 = 2;
  // No click handler is named here: the controller receives the button itself, as StartButton.
  engine::Button* start =
      ui::MakeButton(home, "StartButton", {{0.5f, 0}, {0, 150}, {340, 100}}, "开始游戏", kPlay);
  engine::Text* advice =
      ui::Label(home, "HealthAdvice", {{0.5f, 0}, {0, 40}, {1100, 70}}, kHealthAdvice, 22);
  ui::Outlined(advice);
  advice->SetLineSpacing(1.3f);

  GameObject* loading = Backdrop(root, "StartLoadingPanel", shell::Sky::Dawn);
  ui::Outlined(ui::Label(loading, "LoadingText", {{0.5f, 0}, {0, 190}, {600, 50}}, "加载中……", 36));
  engine::Slider* bar =
      ui::SliderBar(loading, "LoadingSlider", {{0.5f, 0}, {0, 140}, {800, 24}}, kGold, false);

  GameObject* pause = ui::Panel(root, "StartPausePanel", ui::Fill(), kDim);
  GameObject* box = ui::Panel(pause, "StartPauseBox", {{0.5f, 0.5f}, {0, 0}, {560, 300}}, kBox);
  engine::Text* info =
      ui::Label(box, "StartPauseText", {{0.5f, 1}, {0, -60}, {500, 80}}, "", 44, kGold);
  ui::Outlined(info);
  // The handler is given as a string, so a new name for it in the controller needs the same change
  // here.
  ui::MakeButton(box, "StartPauseButton", {{0.5f, 0}, {0, 45}, {220, 70}}, "确定", kPlay, canvas,
                 "closeallPanel");

  canvas->HomePanel = home;
  canvas->LoadingPanel = loading;
  canvas->PausePanel = pause;
  canvas->StartButton = start;
  canvas->LoadingSlider = bar;
  canvas->_infoText = info;
  // Switched off only once built and handed over. Home stays active and is therefore the view seen
  // first.
  loading->SetActive(false);
  pause->SetActive(false);
}

void BuildPausePanels() {
  GameObject* root = GameObject::CreateUI("Zelk_PausePanelManager");
  auto* manager = root->AddComponent<Zelk_PausePanelManager>();
  // Must precede the lines below: they use the tip panel and its text at once, and nothing in this
  // function creates either.
  manager->EditorDefaults();
  manager->宣传图 = shell::PromotionalPictures();
  // The tip's text as the panel shows it, in the game's colours.
  manager->TipPanel->GetComponent<engine::Image>()->SetColor(kBox);
  manager->TipPanelText->SetColor(Color::White());
  manager->TipPanelText->SetFontSize(36);
}

void Build() {
  GameObject* camera = GameObject::Create("StartCamera");
  auto* c = camera->AddComponent<engine::Camera>();
  c->SetClearFlags(engine::CameraClearFlags::SolidColor);
  c->SetBackgroundColor({0.98f, 0.70f, 0.52f, 1});

  GameObject::Create("Zelk_ADManager")->AddComponent<ShowADManager>()->EditorDefaults();
  GameObject::Create("Zelk_RewardManager")->AddComponent<ZelkRewardManager>()->DefaultSetup();
  auto* music = GameObject::Create("Zelk_BGM Manager")->AddComponent<Zelk_BgmManager>();
  music->EditorDefaults();
  music->_backGroundMusic = sounds::MenuMusic();
  BuildPausePanels();
  BuildStartCanvas();
  PlacePlayTimeGuard();
  PlaceBadWordFilter();
}

}  // namespace

void RegisterStart() { engine::SceneManager::Register("start", 0, Build); }

}  // namespace content
