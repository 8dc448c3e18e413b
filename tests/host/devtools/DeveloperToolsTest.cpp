// The tools beside the button binder: click counters, blanket binders, the end-of-run panel, the
// developer's test-panel tools and the touch inspector.
#include <gtest/gtest.h>

#include "content/shell/TestCanvas.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "host/binding/ClickAD.h"
#include "host/binding/OV_ClickAD.h"
#include "host/binding/ShowADManager.h"
#include "host/binding/ShowADOnAnyWhere.h"
#include "host/binding/ShowADOnFinish.h"
#include "host/binding/ShowADOnPlay.h"
#include "host/devtools/ADTools.h"
#include "host/devtools/TouchDetection.h"
#include "host/panels/NativeTestManager.h"
#include "tests/host/ShellFixture.h"

namespace {

using engine::GameObject;

// Returns the object and not a control, since the tests put different components on it. The image
// is what makes it possible to tap.
GameObject* Face(const std::string& name) {
  GameObject* go = GameObject::CreateUI(name);
  go->AddComponent<engine::Image>();
  return go;
}

class DeveloperTools : public ShellFixture {
 protected:
  // The test panel is loaded by the tools when they need it, so its canvas has to be registered
  // before any test runs.
  DeveloperTools() { content::RegisterTestCanvas(); }
  static std::string PanelText() {
    // Without a panel the text counts as empty, so a check fails with a readable difference and
    // not on a null pointer.
    return NativeTestManager::instance ? NativeTestManager::instance->_infoText->text() : "";
  }
};

TEST_F(DeveloperTools, AClickCounterCallsItsHostMethodOnEveryThresholdPlusOnethPress) {
  // With a threshold of 4, four presses are counted and the fifth calls the host. The count then
  // starts again and reaches only 4 by the ninth press, which leaves a single call.
  struct Case {
    ADClass kind;
    int threshold;
    std::vector<int> firing;  // of nine presses
    std::string method;
  } cases[] = {{ADClass::ShowADOnAnyWhere, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "ShowADOnAnyWhere"},
               {ADClass::ShowOV, 2, {3, 6, 9}, "ShowOV"},
               {ADClass::ShowTestTable, 4, {5}, "ShowTestTable"}};
  for (const Case& c : cases) {
    // Loading the scene again makes a new counter for each case, so no presses are carried over.
    Open("counter", [&] {
      auto* counter = Face("Counter")->AddComponent<ClickAD>();
      counter->_adtype = c.kind;
      counter->弹出广告的点击次数 = c.threshold;
    });
    host->TakeCalls();
    std::vector<int> fired;
    for (int press = 1; press <= 9; ++press) {
      Tap("Counter");
      auto made = Methods();
      // A press that was only counted leaves no call and is skipped; the others are recorded by
      // their number.
      if (made.empty()) continue;
      EXPECT_EQ(made, std::vector<std::string>{c.method});
      fired.push_back(press);
    }
    EXPECT_EQ(fired, c.firing) << c.method;
  }
  Without({"ShowOV"});
  Open("silent", [] { Face("Counter")->AddComponent<ClickAD>()->_adtype = ADClass::ShowOV; });
  Tap("Counter");
  EXPECT_TRUE(log.Lines().empty() || log.Lines().back().find("ShowOV") == std::string::npos)
      << "a failing counter says nothing";
}

TEST_F(DeveloperTools, ANamedCallLogsItsOwnLineWhenTheHostLacksTheMethod) {
  Without({"ShowSanXing"});
  OV_ClickAD::ShowAD("ShowSanXing");
  // This layer words its line differently from ZelkADManager: no brackets or parameters after the
  // name, and a full stop at the end.
  EXPECT_EQ(log.Lines().back(), "接口：ShowSanXing没有实现。");
  OV_ClickAD::ShowAD("Show233");
  // The list covers everything since the test began, so it also shows that the failed call was not
  // recorded by the host.
  EXPECT_EQ(Methods(), std::vector<std::string>{"Show233"});
}

TEST_F(DeveloperTools, BlanketBindersMakeEveryControlCallTheirAdAndTheFinishPanelCallsWhenShown) {
  GameObject* finish = nullptr;
  Open("blanket", [&] {
    GameObject::Create()->AddComponent<ShowADOnAnyWhere>()->EditorDefaults();
    GameObject::Create()->AddComponent<ShowADOnPlay>()->EditorDefaults();
    Face("Plain")->AddComponent<engine::Button>();
    GameObject* hidden = Face("Hidden");
    hidden->AddComponent<engine::Button>();
    // Inactive while the binders make their pass, to show that they reach such controls too.
    hidden->SetActive(false);
    Face("Switch")->AddComponent<engine::Toggle>();
    finish = GameObject::Create("FinishPanel");
    finish->AddComponent<ShowADOnFinish>();
    finish->SetActive(false);
  });
  // Both binder objects were created without a name, so finding them under these names shows that
  // the names come from the components.
  EXPECT_TRUE(GameObject::Find("ShowADOnAnyWhere"));
  EXPECT_TRUE(GameObject::Find("ShowADOnPlay"));
  for (GameObject* go : engine.AllSceneObjects())
    if (go->name() == "Hidden") go->SetActive(true);
  host->TakeCalls();
  // Each control has a listener from each binder. The two calls arrive in the order in which the
  // binders were placed.
  for (const char* control : {"Plain", "Hidden", "Switch"}) {
    Tap(control);
    EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowADOnAnyWhere", "ShowADOnPlay"})) << control;
  }
  // Shown twice, because the call belongs to every activation and not just to the first.
  for (int shown = 0; shown < 2; ++shown) {
    finish->SetActive(true);
    EXPECT_EQ(Methods(), std::vector<std::string>{"ShowADOnFinish"});
    finish->SetActive(false);
  }
}

TEST_F(DeveloperTools, PressedButtonsShowTheirNameOnTheTestPanel) {
  Open("tools", [] {});
  ADTools::PressButton("Play");
  EXPECT_EQ(PanelText(), ADTools::kPrefix + "Play");
  ADTools::PressButton();
  // A press without a name is shown under a fixed substitute.
  EXPECT_EQ(PanelText(), ADTools::kPrefix + "UnKnowObject");
  ADTools::PressButtonFinish("Play");
  // The fixture sets this flag to false before each test, so it was the presses that set it.
  EXPECT_TRUE(ADTools::_isInited);
}

TEST_F(DeveloperTools, TheTouchInspectorClassifiesWhatATouchHitsAndListsTheCameras) {
  Open("touch", [] {
    GameObject::Create("Zelk_ADManager")->AddComponent<ShowADManager>()->EditorDefaults();
    GameObject* camera = GameObject::Create("Eye");
    camera->AddComponent<engine::Camera>();
    GameObject* box = GameObject::Create("Crate");
    // The crate is 1 deep, so its near face is at a distance of 4.5 from the origin.
    box->transform()->SetPosition({0, 0, 5});
    box->AddComponent<engine::BoxCollider>(engine::Vector3{4, 4, 1});
    GameObject* far = GameObject::Create("FarCrate");
    far->transform()->SetPosition({0, 0, 30});
    // Large enough to lie behind the crate in the same line of sight. Its near face is at 29.5, so
    // only the distance can keep it off the list.
    far->AddComponent<engine::BoxCollider>(engine::Vector3{40, 40, 1});
    GameObject::Create("Inspector")->AddComponent<TouchDetection>();
  });
  // Entered after the scene is up, since the registry is read when the touch arrives. The crate
  // has no button; its object name alone decides the calls.
  ZelkADManager::_ADList.list(ADType::OV都弹广告按钮).Add("Crate");
  host->TakeCalls();
  // The middle of the screen points straight ahead of the camera, where both boxes are centred.
  engine::Vector2 centre{engine::Screen::width() / 2.f, engine::Screen::height() / 2.f};
  engine.input().Queue({engine::InputEvent::Kind::TouchDown, centre, 1});
  engine.Step();
  EXPECT_EQ(Methods(), (std::vector<std::string>{"ShowOPPO", "ShowVIVO", "ShowADOnAnyWhere"}))
      << "the box in reach is classified as a click of its name";
  EXPECT_EQ(PanelText(), "1你点击到了这些按钮：\nCrate;\n") << "the far one is out of reach";
  engine.input().Queue({engine::InputEvent::Kind::TouchUp, centre, 1});
  engine.Step();

  Key(engine::KeyCode::P, true);
  Key(engine::KeyCode::P, false);
  // The camera list replaces the touched names on the panel.
  EXPECT_EQ(PanelText(), "正在使用的摄像机们为：\nEye;");
  EXPECT_TRUE(log.Contains("Camera 1 Name:Eye"));
  // The panel's state is read after more than a second of game time, both here and after the L
  // key, which must lead to the opposite state.
  engine.RunGameSeconds(1.1);
  EXPECT_TRUE(NativeTestManager::instance->_openPanel);
  Key(engine::KeyCode::L, true);
  engine.RunGameSeconds(1.1);
  EXPECT_FALSE(NativeTestManager::instance->_openPanel);
}

}  // namespace
