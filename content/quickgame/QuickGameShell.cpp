#include <cmath>

#include "content/quickgame/Publishers.h"
#include "content/quickgame/QuickGameActions.h"
#include "content/quickgame/QuickGameContent.h"
#include "content/quickgame/TipPop.h"
#include "content/shell/MenuShell.h"
#include "content/ui/Widgets.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Toggle.h"
#include "mail/MailSettings.h"
#include "progress/Buygift.h"
#include "progress/Menu.h"
#include "progress/Shops.h"
#include "quickgame/RPKButton.h"
#include "quickgame/RPK_CleanPackageData.h"
#include "quickgame/RPK_PrivacyPolicy.h"
#include "quickgame/Zelk_RPK_ADManager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using ui::Place;

// Serves both as the template's key and as the name of the placed object, so changing it also
// changes the address under which the runtime finds the manager.
constexpr const char* kShell = "Zelk_RPK_ADManager";
constexpr const char* kMenuBar = "RPK_MenuBar";

// The splash's picture: a desert evening with the three lanes running to the horizon.
std::shared_ptr<engine::Texture2D> SplashPicture() {
  const int w = 320, h = 180;
  auto t = std::make_shared<engine::Texture2D>("RPK_Splash", w, h);
  const Color skyTop{0.16f, 0.32f, 0.66f, 1}, skyLow{0.98f, 0.66f, 0.36f, 1};
  const Color sand{0.86f, 0.66f, 0.40f, 1}, sandFar{0.93f, 0.78f, 0.52f, 1};
  const Color lane{0.55f, 0.36f, 0.22f, 1}, sun{1, 0.93f, 0.62f, 1};
  // Row 0 is the bottom of the picture. The horizon lies at 180 * 0.42 = 75.6, so rows 0 to 75 are
  // sand and rows 76 to 179 are sky; the lanes meet at x = 160.
  const float horizon = h * 0.42f, vx = w * 0.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c;
      if (y > horizon) {
        c = engine::math::Lerp(skyLow, skyTop, (y - horizon) / (h - horizon));
        // The sun is a disc of radius 16 around (230.4, 97.6). Its lower edge at 81.6 stays above
        // the horizon, so the sand never cuts it.
        if (std::hypot(x - w * 0.72f, y - horizon - 22.f) < 16) c = sun;
      } else {
        const float depth = y / horizon;  // 0 near, 1 at the horizon
        c = engine::math::Lerp(sand, sandFar, depth);
        // Four lane lines from the bottom edge to the vanishing point.
        const float spread = (1 - depth) * w * 0.42f;
        // On the bottom row the spread is 134.4, which puts the lines at x = 25.6, 115.2, 204.8
        // and 294.4. Towards the horizon the spread falls to 0 and the half width from 3.7 to 1.2
        // pixels, which gives the perspective.
        for (float k : {-1.5f, -0.5f, 0.5f, 1.5f})
          if (std::abs(x - (vx + k * spread / 1.5f)) < 1.2f + 2.5f * (1 - depth)) c = lane;
      }
      t->SetPixel(x, y, c);
    }
  return t;
}

// A button whose click runs `operation` of `target` (a quick-game button, not an engine one).
RPKButton* Button(GameObject* parent, const std::string& name, Place place,
                  const std::string& caption, engine::Behaviour* target,
                  const std::string& operation, int fontSize = 26) {
  // The button starts white; each caller then files it in the manager's DarkList or LightList,
  // which go with DarkColor and LightColor.
  GameObject* go = ui::Panel(parent, name, place, Color::White());
  auto* b = go->AddComponent<RPKButton>();
  b->OnClick.AddPersistentCall(target, operation);
  ui::Label(go, "Text", ui::Fill(), caption, fontSize);
  return b;
}

// An object without a graphic, fixed to one anchor point. The pivot equals the anchor, so the
// offset runs from a point of the parent to the same point of the group: {0.5, 0} with {0, 20}
// puts its bottom centre 20 above the parent's.
GameObject* Group(GameObject* parent, const std::string& name, Place place) {
  GameObject* go = GameObject::CreateUI(name, parent->transform());
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetAnchors(place.anchor, place.anchor);
  rt->SetPivot(place.anchor);
  rt->SetAnchoredPosition(place.offset);
  rt->SetSizeDelta(place.size);
  return go;
}

// The splash fills the whole canvas. It is left inactive, and the manager's Wel field is the
// handle for showing it.
void BuildSplash(GameObject* root, Zelk_RPK_ADManager& m) {
  engine::Image* picture = ui::Picture(root, "Wel", ui::Fill(), SplashPicture());
  GameObject* wel = picture->gameObject();
  engine::Text* title =
      ui::Label(wel, "Title", {{0.5f, 0.68f}, {0, 0}, {900, 130}}, "三道跑酷", 96);
  title->gameObject()->AddComponent<engine::Outline>();
  ui::Label(wel, "Advice", {{0.5f, 0}, {0, 30}, {1200, 80}},
            "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
            "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。",
            24)
      ->SetLineSpacing(1.3f);
  wel->SetActive(false);
  m.Wel = wel;
}

void BuildNativePanel(GameObject* root, Zelk_RPK_ADManager& m) {
  // The panel is the whole screen, dimmed around the ad: while it is up it takes every press,
  // so that nothing under it (the menu's play button, say) reacts.
  GameObject* modal = ui::Panel(root, "NativeADPanel", ui::Fill(), {0, 0, 0, 0.55f});
  m.WhiteList.push_back(modal);
  GameObject* panel =
      ui::Panel(modal, "NativeADBox", {{0.5f, 0.5f}, {0, 0}, {660, 460}}, Color::White());
  ui::Label(panel, "AdMark", {{0, 1}, {14, -10}, {60, 30}}, "广告", 20);
  m.DarkList.push_back(
      Button(panel, "CloseButton", {{1, 1}, {-12, -10}, {90, 42}}, "关闭", &m, "OnNativeClosed", 22)
          ->gameObject());
  engine::Image* image =
      ui::Picture(panel, "NativeADImage", {{0.5f, 1}, {0, -60}, {620, 300}}, nullptr);
  image->gameObject()->AddComponent<RPKButton>()->OnClick.AddPersistentCall(&m,
                                                                            "OnNativeADClicked");
  image->SetEnabled(false);
  m.NativeADImage = image;
  m.NativeADIcon = ui::Picture(panel, "NativeADIcon", {{0, 0}, {20, 16}, {68, 68}}, nullptr);
  m.NativeADTitle = ui::Label(panel, "NativeADTitle", {{0, 0}, {104, 30}, {340, 40}}, "", 24,
                              Color::White(), engine::TextAnchor::MiddleLeft);
  RPKButton* download = Button(panel, "DownloadButton", {{1, 0}, {-20, 20}, {180, 60}}, "", &m,
                               "OnNativeDownloadButton");
  m.LightList.push_back(download->gameObject());
  m.NativeButtonText = download->GetComponentInChildren<engine::Text>(true);
  m.NativeButtonText->gameObject()->SetName("NativeButtonText");
  m.NativeADPanel = modal;
}

// A publisher's mailbox is a name at the build's mail domain: each mailbox placeholder of the
// policy takes the domain along, so the player reads an address to write to.
std::string MailboxesWithDomain(std::string policy) {
  const std::string placeholder = "公司邮箱", domain = MailSettings::Current().mailDomainSuffix;
  for (size_t at = policy.find(placeholder); at != std::string::npos;
       at = policy.find(placeholder, at + placeholder.size() + domain.size()))
    policy.insert(at + placeholder.size(), domain);
  return policy;
}

void BuildPrivacyPanel(GameObject* root, Zelk_RPK_ADManager& m) {
  GameObject* panel = ui::Panel(root, "PrivacyPanel", ui::Fill(), {0, 0, 0, 0.55f});
  m.WhiteList.push_back(panel);
  GameObject* box =
      ui::Panel(panel, "PrivacyBox", {{0.5f, 0.5f}, {0, 0}, {1000, 640}}, Color::White());
  ui::Label(box, "PrivacyTitle", {{0.5f, 1}, {0, -16}, {900, 56}}, "用户协议与隐私政策", 36);
  engine::Text* text = ui::Label(box, "PrivacyText", {{0.5f, 1}, {0, -84}, {940, 400}}, "", 20,
                                 Color::White(), engine::TextAnchor::UpperLeft);
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  text->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  text->SetLineSpacing(1.3f);
  m.PrivacyText = text;
  if (std::optional<std::string> policy = engine::Resources::LoadText("quickgame/privacy"))
    m.PrivacyTextAsset = MailboxesWithDomain(std::move(*policy));

  GameObject* toggleObject = Group(box, "ReadingFinishToggle", {{0.5f, 0}, {0, 96}, {560, 40}});
  auto* toggle = toggleObject->AddComponent<engine::Toggle>();
  engine::Image* background =
      ui::Picture(toggleObject, "Background", {{0, 0.5f}, {0, 0}, {34, 34}}, nullptr);
  m.WhiteList.push_back(background->gameObject());
  engine::Image* check =
      ui::Picture(background->gameObject(), "Checkmark", {{0.5f, 0.5f}, {0, 0}, {22, 22}}, nullptr);
  m.LightList.push_back(check->gameObject());
  toggle->SetTargetGraphic(background);
  toggle->SetGraphic(check);
  ui::Label(toggleObject, "Label", {{0, 0.5f}, {48, 0}, {512, 40}},
            "我已完整阅读并同意以上隐私政策", 22, Color::White(), engine::TextAnchor::MiddleLeft);
  m.ReadingFinishToggle = toggle;

  GameObject* pair = Group(box, "ConfirmAndRejectButton", {{0.5f, 0}, {0, 20}, {620, 64}});
  m.DarkList.push_back(Button(pair, "RejectButton", {{0, 0.5f}, {0, 0}, {270, 62}}, "拒绝并退出",
                              &m, "OnPrivacy_Reject")
                           ->gameObject());
  m.LightList.push_back(
      Button(pair, "AgreeButton", {{1, 0.5f}, {0, 0}, {270, 62}}, "同意", &m, "OnPrivacy_Confirm")
          ->gameObject());
  m.ConfirmAndRejectButton = pair;
  // Once consent is saved the panel reopens with this one button, which closes it.
  RPKButton* confirm = Button(box, "ConfirmButton", {{0.5f, 0}, {0, 20}, {270, 62}}, "确定", &m,
                              "OnPrivacy_Confirm");
  m.LightList.push_back(confirm->gameObject());
  m.ConfirmButton = confirm->gameObject();
  m.PrivacyPanel = panel;
  panel->SetActive(false);
}

void BuildTip(GameObject* root, Zelk_RPK_ADManager& m) {
  GameObject* tip = ui::Panel(root, "TipPanel", {{0.5f, 1}, {0, -18}, {640, 104}}, Color::White());
  engine::Text* text = ui::Label(tip, "TipText", ui::Fill(), "", 30);
  // TipPop watches the same label that the manager receives as TipText, so writing a new tip there
  // is enough to restart the animation.
  tip->AddComponent<TipPop>()->text = text;
  m.TipPanel = tip;
  m.TipText = text;
}

GameObject* BuildShell() {
  GameObject* root = ui::Canvas(kShell, 10000);
  // The manager is added first because the builders below write into its fields. The root is still
  // active at this point and is switched off only at the end.
  auto* m = root->AddComponent<Zelk_RPK_ADManager>();
  m->CompanyName = kPublisher;
  m->OutlineSize = 2;
  m->TextWithOutline = Color::White();
  m->Panel = {0.07f, 0.11f, 0.24f, 0.95f};
  m->DarkColor = {0.32f, 0.36f, 0.48f, 1};
  m->LightColor = {0.96f, 0.55f, 0.13f, 1};
  // Children in drawing order: the splash under everything, the tip over everything.
  BuildSplash(root, *m);
  BuildNativePanel(root, *m);
  BuildPrivacyPanel(root, *m);
  BuildTip(root, *m);
  // Kept inactive, so that a copy wakes under its own name (see Place).
  root->SetActive(false);
  return root;
}

// The quick-game buttons of the menu, along the lower edge of its home panel: under every panel
// the menu opens over it.
GameObject* BuildMenuBar() {
  GameObject* bar = GameObject::CreateUI(kMenuBar);
  static_cast<engine::RectTransform*>(bar->transform())->Stretch();
  auto* actions = bar->AddComponent<QuickGameActions>();
  const Color blue{0.18f, 0.45f, 0.78f, 1};
  auto place = [](float anchorX, float x, float width) {
    return Place{{anchorX, 0}, {x, 14}, {width, 52}};
  };
  engine::Button* login =
      ui::MakeButton(bar, "RPK_LoginButton", place(0, 20, 120), "账号登录", blue);
  login->onClick.AddPersistentCall(actions, "Login");
  actions->loginCaption = login->GetComponentInChildren<engine::Text>(true);
  ui::MakeButton(bar, "RPK_NativeButton", place(0, 150, 120), "原生广告", blue)
      ->onClick.AddPersistentCall(actions, "ShowNativeAd");

  GameObject* privacy = ui::Panel(bar, "PrivacyButton", place(1, -20, 120), blue);
  ui::Label(privacy, "Text", ui::Fill(), "", 23);
  privacy->AddComponent<RPK_PrivacyPolicy>()->EditorDefaults();
  GameObject* logout = ui::Panel(bar, "LogOutButton", place(1, -150, 120), blue);
  ui::Label(logout, "Text", ui::Fill(), "", 23);
  logout->AddComponent<RPK_CleanPackageData>()->EditorDefaults();
  bar->SetActive(false);
  return bar;
}

// A copy of a template in the scene that has just loaded (under parent, when given). The
// template is inactive, so the copy wakes only once it carries the template's name, which the
// runtime's answers address.
GameObject* Place(const char* name, engine::Transform* parent = nullptr) {
  GameObject* copy = engine::Instantiate(engine::Resources::LoadTemplate(name), parent);
  if (!copy) return nullptr;
  copy->SetName(name);
  copy->SetActive(true);
  return copy;
}

// The menu's and the run's controls that the host application pays for are paid by the
// runtime's rewarded video instead: the stock buttons, the shop's buy button, the gift pack.
void PayByRewardedVideo() {
  const RewardedVideo video = &Zelk_RPK_ADManager::ShowVideo;
  for (GameObject* go : engine::Engine::Get().AllSceneObjects()) {
    if (auto* menu = go->GetComponent<Menu>()) menu->rewardedVideo = video;
    if (auto* shops = go->GetComponent<Shops>()) shops->rewardedVideo = video;
    if (auto* gift = go->GetComponent<Buygift>()) gift->rewardedVideo = video;
  }
}

// The menu's own controls in this build: the bar over the home panel, quitting through the
// runtime, and no feedback form (the host application names its mailbox and sends its mail).
void FitMenu() {
  GameObject* home = GameObject::Find("HomePanel");
  if (!home) return;
  GameObject* bar = Place(kMenuBar, home->transform());
  if (!bar) return;
  if (engine::Transform* quit = home->transform()->Find("QuitButton"))
    if (auto* button = quit->gameObject()->GetComponent<engine::Button>()) {
      button->onClick.RemovePersistentCalls();
      button->onClick.AddPersistentCall(bar->GetComponent<QuickGameActions>(), "Quit");
    }
  if (engine::Transform* feedback = home->transform()->Find("FeedbackButton"))
    feedback->gameObject()->SetActive(false);
}

}  // namespace

void RegisterQuickGame() {
  CompanyTable::Set(Publishers());
  engine::Resources::RegisterTemplate(kShell, BuildShell);
  engine::Resources::RegisterTemplate(kMenuBar, BuildMenuBar);
  engine::SceneManager::sceneLoaded().Add([](engine::Scene* scene) {
    Place(kShell);
    PayByRewardedVideo();
    if (scene->name() != "menu") return;
    FitMenu();
    HideHostServices();
  });
}

}  // namespace content
