/*
 * Fills a check scene with one instance of each ad binder and developer tool, wired as a real
 * screen would wire them. Build makes the camera and touch target, then the two scene-wide
 * binders, then a canvas whose buttons drive the tools, the two click components and a panel that
 * can be opened and closed. Registration only hands Build to the scene manager.
 */
#include "content/shell/AdToolsScene.h"

#include "content/menu/MenuWidgets.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "host/binding/ClickAD.h"
#include "host/binding/OV_ClickAD.h"
#include "host/binding/ShowADOnAnyWhere.h"
#include "host/binding/ShowADOnFinish.h"
#include "host/binding/ShowADOnPlay.h"
#include "host/devtools/ADTools.h"
#include "host/devtools/TouchDetection.h"

namespace content {

namespace {

using engine::GameObject;
namespace colour = menu::colour;

// Rows are 64 high and placed 80 apart, which leaves a gap of 16 between buttons.
ui::Place Row(float y) { return menu::Centred(menu::anchor::kTop, {0, y}, {420, 64}); }

void Build() {
  GameObject* camera = GameObject::Create("AdToolsCamera");
  camera->AddComponent<engine::Camera>();
  GameObject* box = GameObject::Create("TouchTarget");
  // Straight ahead of the camera, which keeps its default place, so that a touch in the middle has
  // something to hit.
  box->transform()->SetPosition({0, 0, 5});
  box->AddComponent<engine::BoxCollider>(engine::Vector3{4, 4, 1});
  GameObject::Create("TouchDetection")->AddComponent<TouchDetection>();

  GameObject::Create()->AddComponent<ShowADOnAnyWhere>()->EditorDefaults();
  GameObject::Create()->AddComponent<ShowADOnPlay>()->EditorDefaults();

  GameObject* canvas = ui::Canvas("AdToolsCanvas", 0);
  auto* tools = canvas->AddComponent<ADTools>();
  engine::Button* press =
      ui::MakeButton(canvas, "PressToolButton", Row(-60), "工具：按下", colour::kButton);
  // The method is given by name as text, so renaming it in ADTools means changing this string too.
  // Both tool buttons pass the same argument, so that press and release concern the same target.
  press->onClick.AddPersistentCall(tools, "PressButton", "PressToolButton");
  engine::Button* release =
      ui::MakeButton(canvas, "ReleaseToolButton", Row(-140), "工具：松开", colour::kButton);
  release->onClick.AddPersistentCall(tools, "PressButtonFinish", "PressToolButton");

  engine::Button* counted =
      ui::MakeButton(canvas, "ClickADButton", Row(-220), "每三下一次原生广告", colour::kOrange);
  auto* clicks = counted->gameObject()->AddComponent<ClickAD>();
  clicks->_adtype = ADClass::ShowTestNative;
  // The caption speaks of every third press while the count set is 2; change the two together.
  clicks->弹出广告的点击次数 = 2;

  engine::Button* named =
      ui::MakeButton(canvas, "OVClickADButton", Row(-300), "三星广告", colour::kOrange);
  auto* ov = named->gameObject()->AddComponent<OV_ClickAD>();
  // Unlike the counting button, this one is wired here, with the ad's name passed as the call's
  // argument.
  named->onClick.AddPersistentCall(ov, "ShowAD", "ShowSanXing");

  GameObject* finish =
      ui::Panel(canvas, "FinishPanel", menu::Centred(menu::anchor::kBottom, {0, 160}, {500, 160}),
                colour::kDark);
  finish->AddComponent<ShowADOnFinish>();
  engine::Button* close = ui::MakeButton(finish, "CloseFinishButton",
                                         {{0.5f, 0.5f}, {0, 0}, {200, 64}}, "关闭", colour::kRed);
  menu::Hides(close, finish);
  // Starts shut, so that the end-of-run ad can be tried by opening the panel, and again after each
  // closing.
  finish->SetActive(false);
  menu::Shows(ui::MakeButton(canvas, "FinishPanelButton", Row(-380), "结束面板", colour::kPlay),
              finish);
}

}  // namespace

void RegisterAdTools() { engine::SceneManager::Register("adtools", -1, Build); }

}  // namespace content
