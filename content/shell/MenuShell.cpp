#include "content/shell/MenuShell.h"

#include "content/art/ActiveLink.h"
#include "content/menu/MenuWidgets.h"
#include "content/ui/FormWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "host/panels/PlayVideoIcon.h"
#include "host/panels/PopOutController.h"
#include "host/panels/TipTimer.h"
#include "host/services/CleanPackageData.h"
#include "host/services/EmailManager.h"
#include "host/services/EmailWork.h"
#include "host/services/MoreGameManager.h"
#include "host/services/MoreGameWithEmail.h"
#include "host/services/PolicyManager.h"
#include "progress/Zelk_MusicSetting.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;
namespace colour = menu::colour;

constexpr Color kDrawer{0.1f, 0.08f, 0.07f, 1};
// Behind the grey mail label with its white outline.
constexpr Color kMailStrip{0.93f, 0.91f, 0.87f, 1};
constexpr Color kGrey{0.6f, 0.6f, 0.6f, 1};

// A place in the drawer, measured from its left edge (which moves as it opens) and its top.
ui::Place InDrawer(Vector2 topLeft, Vector2 size) { return {{0, 1}, topLeft, size}; }

// A face for a control that reacts to presses by itself: a coloured box and its caption.
GameObject* Face(GameObject* parent, const std::string& name, ui::Place place, Color color) {
  GameObject* go = ui::Panel(parent, name, place, color);
  ui::Outlined(ui::Label(go, "Text", ui::Fill(), "", 24));
  // The box is returned, not the caption, because callers add their component to the object that
  // takes the presses.
  return go;
}

void BuildMusic(GameObject* drawer) {
  GameObject* row = GameObject::CreateUI("MusicSetting", drawer->transform());
  // Stretched over the whole drawer, the row shares its left and top edges, so InDrawer places
  // hold for its children just as they do for the drawer's own.
  static_cast<engine::RectTransform*>(row->transform())->Stretch();
  auto* setting = row->AddComponent<Zelk_MusicSetting>();
  setting->_BGMController =
      ui::CheckBox(row, "BGMToggle", InDrawer({20, -70}, {120, 44}), "音乐", 26);
  // The bar is 16 high beside neighbours of 44, so it starts 14 lower: -84 - 8 and -70 - 22 both
  // put the centre at -92.
  setting->_volumeSlider =
      ui::SliderBar(row, "VolumeSlider", InDrawer({150, -84}, {160, 16}), colour::kBarFill);
  setting->_volumeValue = ui::Label(row, "VolumeValue", InDrawer({325, -70}, {95, 44}), "", 22,
                                    colour::kText, TextAnchor::MiddleLeft);
}

void BuildServices(GameObject* drawer) {
  Face(drawer, "MoreGameFace", InDrawer({20, -135}, {120, 56}), colour::kButton)
      ->AddComponent<MoreGameManager>()
      ->EditorDefaults();
  Face(drawer, "PolicyFace", InDrawer({150, -135}, {120, 56}), colour::kButton)
      ->AddComponent<PolicyManager>()
      ->EditorDefaults();
  Face(drawer, "LogOutFace", InDrawer({280, -135}, {120, 56}), colour::kRed)
      ->AddComponent<CleanPackageData>()
      ->EditorDefaults();

  // The mail label sits in the corner of a strip of its own, which goes when the label does
  // (the host offers no mailbox).
  GameObject* mailRow = ui::Holder(drawer, "ServiceMailRow", InDrawer({15, -205}, {400, 38}));
  GameObject* strip = ui::Panel(mailRow, "ServiceMailStrip", ui::Fill(), kMailStrip);
  GameObject* mail = GameObject::CreateUI("EmailLabel", mailRow->transform());
  ui::Label(mail, "Text", {{0, 1}, {0, 0}, {390, 30}}, "", 20, kGrey, TextAnchor::UpperLeft);
  mail->AddComponent<EmailManager>()->EditorDefaults();
  mail->AddComponent<art::ActiveLink>()->Link(strip);

  // The plain mailbox text, hidden until the host names a mailbox; its caption shows with it.
  GameObject* number = GameObject::CreateUI("ServiceNumberRow", drawer->transform());
  static_cast<engine::RectTransform*>(number->transform())->Stretch();
  GameObject* caption = ui::Label(number, "ServiceNumberCaption", InDrawer({20, -262}, {130, 36}),
                                  "客服编号：", 22, colour::kText, TextAnchor::MiddleLeft)
                            ->gameObject();
  engine::Text* value = ui::Label(number, "ServiceNumber", InDrawer({150, -262}, {260, 36}), "", 22,
                                  colour::kGold, TextAnchor::MiddleLeft);
  value->gameObject()->SetActive(false);
  value->gameObject()->AddComponent<art::ActiveLink>()->Link(caption);
  number->AddComponent<EmailWork>()->EmailText = value;
}

void BuildSettingsDrawer(GameObject* canvas) {
  // Shut it is a strip at the right edge; it grows to the left, so that what it holds, tied to
  // its left edge, slides in from beyond the screen.
  // Hung from the top, so that its tab keeps clear of the menu's buttons below on every shape.
  GameObject* drawer = ui::Panel(canvas, "SettingPanel", {{1, 1}, {0, -60}, {5, 330}}, kDrawer);
  auto* popOut = drawer->AddComponent<PopOutController>();
  popOut->popSize = 425;
  popOut->PanelHeight = 330;
  popOut->OpenCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  popOut->AnimaTime = 0.4f;

  engine::Button* toggle = ui::MakeButton(drawer, "SettingButton", {{0, 1}, {0, 0}, {64, 90}}, "",
                                          kDrawer, popOut, "ChangePanelState");
  auto* toggleRect = static_cast<engine::RectTransform*>(toggle->transform());
  toggleRect->SetPivot({1, 1});
  popOut->Btn_text = ui::Label(toggle->gameObject(), "Arrow", {{0.5f, 1}, {0, -6}, {60, 48}}, "",
                               40, colour::kGold);
  ui::Label(toggle->gameObject(), "Caption", {{0.5f, 0}, {0, 8}, {60, 30}}, "设置", 22);

  ui::Outlined(ui::Label(drawer, "SettingTitle", InDrawer({20, -12}, {390, 40}), "设置", 30,
                         colour::kGold, TextAnchor::MiddleLeft));
  BuildMusic(drawer);
  BuildServices(drawer);
}

void BuildMoreGameWithEmail(const MenuShellPlaces& at) {
  GameObject* block = GameObject::CreateUI("MoreGameWithEmail", at.home->transform());
  static_cast<engine::RectTransform*>(block->transform())->Stretch();
  auto* with = block->AddComponent<MoreGameWithEmail>();
  // The host decides whether there are more games to show.
  at.moreGames->SetActive(false);
  // The button comes from the caller and is no child of this block. Switching the block off leaves
  // the button's own active state as it was.
  with->MoreGamebtn = at.moreGames;
  GameObject* mail =
      ui::Panel(block, "ServiceMailBlock",
                menu::Centred(menu::anchor::kTopLeft, {200, -100}, {360, 36}), colour::kDark);
  // Presses go through the strip to whatever lies beneath it.
  mail->GetComponent<engine::Image>()->SetRaycastTarget(false);
  // EmailManager is here a field that takes the panel object, not the component class of that name
  // used in the drawer.
  with->EmailManager = mail;
  with->Email_Address = ui::Label(mail, "ServiceMailAddress", ui::Fill(), "", 20, colour::kText);
  // Shown once the host names a mailbox.
  mail->SetActive(false);
}

void BuildTipTimer(GameObject* canvas) {
  GameObject* holder = GameObject::CreateUI("TipTimer", canvas->transform());
  static_cast<engine::RectTransform*>(holder->transform())->Stretch();
  // The dimming panel is a child of the holder and the TipTimer component sits on the holder
  // itself, so hiding the panel does not disable the timer.
  GameObject* panel = ui::Panel(holder, "TipTimerPanel", ui::Fill(), colour::kDim);
  GameObject* box = ui::Panel(panel, "TipTimerBox",
                              menu::Centred(menu::anchor::kCenter, {0, 0}, {620, 320}), kDrawer);
  ui::Outlined(ui::Label(box, "TipTimerTitle", {{0.5f, 1}, {0, -30}, {560, 50}}, "健康游戏提醒", 36,
                         colour::kGold));
  engine::Text* text = ui::Label(box, "TipTimerText", {{0.5f, 0.5f}, {0, 15}, {540, 110}},
                                 "适度游戏益脑，沉迷游戏伤身。\n合理安排时间，享受健康生活。", 26);
  text->SetLineSpacing(1.3f);
  auto* timer = holder->AddComponent<TipTimer>();
  timer->Confirm_btn = ui::MakeButton(box, "TipConfirmButton", {{0.5f, 0}, {0, 30}, {220, 70}},
                                      "确认", colour::kPlay);
}

void BuildVideoIcon(GameObject* stockPanel) {
  GameObject* holder = GameObject::CreateUI("VideoIcons", stockPanel->transform());
  static_cast<engine::RectTransform*>(holder->transform())->Stretch();
  ui::Outlined(
      ui::Label(holder, "VideoIcon", {{1, 1}, {-12, -8}, {40, 40}}, "▶", 30, colour::kGold));
  // Added after the label, so the icon is already under the holder when EditorDefaults runs.
  holder->AddComponent<PlayVideoIcon>()->EditorDefaults();
}

}  // namespace

// Switches the pieces off without destroying them. The music and service controls are children of
// the drawer, so they vanish with it. The tip timer and the video icon carry neither of the two
// components and stay as they are.
void HideHostServices() {
  for (GameObject* go : engine::Engine::Get().AllSceneObjects())
    if (go->GetComponent<PopOutController>() || go->GetComponent<MoreGameWithEmail>())
      go->SetActive(false);
}

// The caller must fill in all four places: they default to null and the builders use them
// directly. The tip is built last, which puts it after the drawer among the canvas's children.
void PlaceMenuShell(const MenuShellPlaces& at) {
  BuildMoreGameWithEmail(at);
  BuildVideoIcon(at.stockPanel);
  BuildSettingsDrawer(at.canvas);
  BuildTipTimer(at.canvas);
}

}  // namespace content
