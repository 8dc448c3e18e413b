/*
 * Builds a tip panel and a pause panel and runs them in turn. A ShowTip overload puts up the tip;
 * confirming it opens the pause panel with a random picture and calls the two store ads; the
 * continue button closes that panel and restores the time scale. The overload that takes an object
 * also keeps a method name and value in static pending fields, which CallBack sends to the object
 * after the player continues. While a pending name is set, the other overloads leave the tip's
 * text alone.
 */
#include "host/panels/Zelk_PausePanelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "host/calls/ADManager.h"
#include "host/panels/Zelk_PausePanelController.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// The cast is unchecked, so the object must have a RectTransform; the ones passed here come from
// CreateUI.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A child with a rectangle and an image, centred in its parent, 800 x 600.
GameObject* MakePanel(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::CreateUI(name, parent->transform());
  go->transform()->SetLocalScale({1, 1, 1});
  Rect(go)->SetSizeDelta({800, 600});
  go->AddComponent<engine::Image>();
  return go;
}

// A black text "Text" of size 45, centred both ways and as large as its parent.
engine::Text* MakeText(GameObject* parent, const std::string& text) {
  GameObject* go = GameObject::CreateUI("Text", parent->transform());
  Rect(go)->Stretch();
  auto* t = go->AddComponent<engine::Text>();
  t->SetText(text);
  t->SetFontSize(45);
  t->SetColor({0, 0, 0, 1});
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  // The caption takes no raycasts, so a press on it reaches the button behind.
  t->SetRaycastTarget(false);
  return t;
}

// A button "Button", 225 x 75, 63 above its parent's bottom edge, with a caption.
engine::Button* MakeButton(GameObject* parent, const std::string& caption) {
  GameObject* go = GameObject::CreateUI("Button", parent->transform());
  go->transform()->SetLocalScale({1, 1, 1});
  RectTransform* rt = Rect(go);
  rt->SetAnchors({0.5f, 0}, {0.5f, 0});
  // With the pivot on the bottom edge, y is the gap below the button: at 63 and 75 high it spans
  // 63 to 138 above the parent's edge.
  rt->SetPivot({0.5f, 0});
  rt->SetAnchoredPosition({0, 63});
  rt->SetSizeDelta({225, 75});
  go->AddComponent<engine::Image>();
  auto* button = go->AddComponent<engine::Button>();
  MakeText(go, caption);
  return button;
}

}  // namespace

void Zelk_PausePanelManager::EditorDefaults() {
  gameObject()->SetName("Zelk_PausePanelManager");
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) canvas = gameObject()->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(32767);
  auto* scaler = GetComponent<engine::CanvasScaler>();
  if (!scaler) scaler = gameObject()->AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1280, 720});

  // Panels already assigned are kept, so a second run does not add duplicates.
  if (!TipPanel) {
    GameObject* panel = MakePanel(gameObject(), "TipPanel");
    TipPanel = panel;
    if (!TipPanelText) {
      engine::Text* text = MakeText(panel, "记得修改一下这个的尺寸");
      text->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
      text->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
      RectTransform* rt = Rect(text->gameObject());
      // Replaces the stretch from MakeText with a fixed 600 x 300 box, moved up by 50.
      rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      rt->SetAnchoredPosition({0, 50});
      rt->SetSizeDelta({600, 300});
      TipPanelText = text;
    }
    MakeButton(panel, "好的");
  }
  if (!PausePanel) {
    GameObject* panel = MakePanel(gameObject(), "PausePanel");
    engine::Button* button = MakeButton(panel, "继续游戏");
    // Renames the panel from "PausePanel" to the controller's PanelName, the name Start searches
    // for.
    panel->AddComponent<Zelk_PausePanelController>()->EditorDefaults();
    Rect(panel)->Stretch();
    Rect(button->gameObject())->SetAnchoredPosition({0, 350});
    // Left inactive, since its controller stops game time while enabled.
    panel->SetActive(false);
    PausePanel = panel;
  }
}

void Zelk_PausePanelManager::Awake() {
  if (跨场景展示)
    engine::KeepFirstAcrossLoads(instance, this);
  else
    engine::KeepFirst(instance, this);
}

void Zelk_PausePanelManager::Start() {
  if (!PausePanel)
    if (engine::Transform* t = transform()->Find(Zelk_PausePanelController::PanelName))
      PausePanel = t->gameObject();
  // The button searches include inactive children, so wiring works for hidden panels too.
  if (engine::Button* tip = TipButton()) tip->onClick.AddListener([this] { TipConfirmed(); });
  if (PausePanel)
    if (auto* b = PausePanel->GetComponentInChildren<engine::Button>(true))
      b->onClick.AddListener([this] { Continue(); });
  if (TipPanel) TipPanel->SetActive(false);
  if (PausePanel) PausePanel->SetActive(false);
  // The first timed tip waits half as long again: with a TipDelay of 60 the tips come at 90, 150
  // and 210.
  if (定时提示) Invoke("ShowTip", 1.5 * TipDelay);
}

void Zelk_PausePanelManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

engine::Button* Zelk_PausePanelManager::TipButton() const {
  return TipPanel ? TipPanel->GetComponentInChildren<engine::Button>(true) : nullptr;
}

// Taken when a tip is requested, before the pause panel's controller sets the scale to 0; a later
// reading would make Continue restore a stopped clock.
void Zelk_PausePanelManager::SaveTimeScale() { m_TimeScale = engine::Time::timeScale(); }

void Zelk_PausePanelManager::ShowTip() {
  SaveTimeScale();
  // A waiting call keeps its own text on the panel; the timer is still booked again below, so
  // timed tips resume later.
  if (pendingName.empty()) {
    if (TipPanelText) TipPanelText->SetText(健康提示);
    if (TipPanel) TipPanel->SetActive(true);
  }
  Invoke("ShowTip", TipDelay);
}

void Zelk_PausePanelManager::ShowTip(const std::string& info) {
  SaveTimeScale();
  engine::Log::Info(pendingName);
  if (!pendingName.empty()) return;
  if (TipPanelText) TipPanelText->SetText(info);
  if (TipPanel) TipPanel->SetActive(true);
}

void Zelk_PausePanelManager::ShowTip(const std::string& info, int Delay) {
  SaveTimeScale();
  StartRoutine(TipBtnDelay(Delay, TipButton()), "TipBtnDelay");
  ShowTip(info);
}

// Puts up a tip whose confirmation leads to a method call on the object, which must not be null.
void Zelk_PausePanelManager::ShowTip(engine::GameObject* object, const std::string& method,
                                     const std::string& value, const std::string& info) {
  const std::string name = object->name();
  engine::Log::Info(name + "(" + name + "_Dravo)的 " + method + " 方法调用了弹窗.\n值为：" + value +
                    " ,提示信息为： " + info);
  pendingName = name;
  pendingObject = object;
  // The suffix marks this object, so CallBack can find it by name among others that share its
  // plain name.
  object->SetName(name + Zelk_TYPE);
  MethodName = method;
  CallBackValue = value;
  if (TipPanelText) TipPanelText->SetText(info);
  if (TipPanel) TipPanel->SetActive(true);
}

// Locks the button and counts down in its caption: a delay of 3 shows "(3)", "(2)", "(1)" after
// the text, one real second each, then the plain caption returns. A delay of 0 or less unlocks it
// at once.
engine::Routine Zelk_PausePanelManager::TipBtnDelay(int DelayTime,
                                                    engine::Ref<engine::Button> btn) {
  if (!btn) co_return;
  engine::Text* text = btn->GetComponentInChildren<engine::Text>(true);
  const std::string caption = text ? text->text() : std::string();
  btn->SetInteractable(false);
  for (int i = DelayTime; i >= 1; --i) {
    if (text) text->SetText(caption + "(" + std::to_string(i) + ")");
    co_await engine::WaitForSecondsRealtime(1);
    // The button may have been destroyed during the wait.
    if (!btn) co_return;
  }
  if (text) text->SetText(caption);
  btn->SetInteractable(true);
}

void Zelk_PausePanelManager::TipConfirmed() {
  if (TipPanel) TipPanel->SetActive(false);
  if (PausePanel) {
    // The picture is set before the panel becomes visible.
    if (auto* image = PausePanel->GetComponent<engine::Image>()) image->SetSprite(RandomImage());
    PausePanel->SetActive(true);
  }
  ADManager::ShowOPPO();
  ADManager::ShowVIVO();
}

void Zelk_PausePanelManager::Continue() {
  // Only a tip that carries a call has a pending name. The call is put off by 0.1 seconds, so the
  // panel is closed and the time scale restored first.
  if (!pendingName.empty()) Invoke("CallBack", 0.1);
  if (PausePanel) PausePanel->SetActive(false);
  // Comes after hiding the panel, because the controller's OnDisable writes its own stored scale
  // and this value has to be the last.
  engine::Time::SetTimeScale(m_TimeScale);
}

void Zelk_PausePanelManager::CallBack() {
  engine::Time::SetTimeScale(m_TimeScale);
  engine::Log::Info("CallBack");
  auto clear = [] {
    pendingObject = nullptr;
    pendingName.clear();
    MethodName.clear();
    CallBackValue.clear();
  };
  // The object was destroyed while the player waited: the call is dropped, and clearing the name
  // lets ordinary tips show again.
  if (!pendingObject) {
    clear();
    return;
  }
  if (engine::GameObject* target = engine::GameObject::Find(pendingName + Zelk_TYPE))
    target->SendMessage(MethodName, CallBackValue);
  // Checked again, as the method just called may have destroyed the object; otherwise it gets its
  // plain name back.
  if (pendingObject) pendingObject->SetName(pendingName);
  engine::Log::Info("CallBack：" + MethodName + CallBackValue + pendingName);
  // Last, because the rename and the log line still read these fields.
  clear();
}

std::shared_ptr<engine::Sprite> Zelk_PausePanelManager::RandomImage() const {
  // Without pictures the panel gets a null sprite, and Range is not asked to choose from nothing.
  if (宣传图.empty()) return nullptr;
  // Relies on Range leaving out its upper bound: three pictures give indexes 0 to 2.
  return 宣传图[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(宣传图.size())))];
}
