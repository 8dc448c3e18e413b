/*
 * Turns clicks on scene controls into host ad calls. Awake loads the registry and subscribes to
 * scene loads; a newly active scene leads through isNewScene to CreateListener, which binds the
 * controls, and each later click runs ClickEvent with the object's name. ClickEvent looks that
 * name up in the shared _ADList, so a change to the lists affects the next click without
 * rebinding. bound_ remembers which controls already have a listener and so keeps repeated passes
 * from adding a second one.
 */
#include "host/binding/ShowADManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "host/Zelk_KuoZhan.h"

namespace {

using engine::KeyCode;

// The developer's key pairs and the role each one adds a clicked control to.
struct KeyPair {
  KeyCode first, second;
  ADType role;
};
constexpr KeyPair kPairs[] = {
    {KeyCode::A, KeyCode::N, ADType::OV都弹广告按钮},
    {KeyCode::A, KeyCode::O, ADType::OPPO广告的按钮},
    {KeyCode::A, KeyCode::V, ADType::VIVO广告的按钮},
    {KeyCode::T, KeyCode::N, ADType::测试原生的按钮},
    {KeyCode::T, KeyCode::I, ADType::测试插屏的按钮},
    {KeyCode::T, KeyCode::P, ADType::游戏操作的按钮},
    {KeyCode::T, KeyCode::V, ADType::激励广告的按钮},
    {KeyCode::H, KeyCode::D, ADType::不接广告的按钮},
    {KeyCode::T, KeyCode::C, ADType::更新列表的按钮},
};

bool Held(KeyCode a, KeyCode b) { return engine::Input::GetKey(a) && engine::Input::GetKey(b); }

// Adds the name to the role's list when the pair is held, so the same click is already
// dispatched under the new role.
void DeveloperClassification(std::string_view name) {
  // Pairs are tested independently, so one click can add several roles: with A, N and O held, both
  // the A+N and the A+O role get the name.
  for (const KeyPair& p : kPairs) {
    if (!Held(p.first, p.second)) continue;
    BtnList& list = ShowADManager::_ADList.list(p.role);
    if (list.Contains(name)) continue;
    list.Add(std::string(name));
    ShowADManager::ShowClickTipe({name, ADTypeName(p.role)});
  }
  // T+D takes the name out of every list. It runs after the additions, so T, D and N held together
  // add the T+N role and remove it again in the same click.
  if (!Held(KeyCode::T, KeyCode::D)) return;
  for (BtnList& list : ShowADManager::_ADList.按钮列表) {
    if (!list.Contains(name)) continue;
    list.Remove(name);
    ShowADManager::ShowClickTipe({name, list.name});
  }
}

void ShowOV() { ZelkADManager::ShowOV(); }

}  // namespace

std::string ClickTip::text() const {
  return "按钮\"" + std::string(control) + "\"" + std::string(role);
}

void ShowADManager::EditorDefaults() {
  Zelk_KuoZhan::Zero(transform());
  engine::Log::Info("按钮检测器已就绪");
  // The other component's EditorDefaults looks for this one in turn and finds it present, which
  // ends the mutual set-up.
  if (!GetComponent<ZelkADManager>()) gameObject()->AddComponent<ZelkADManager>()->EditorDefaults();
  gameObject()->SetName("Zelk_ADManager");
}

void ShowADManager::Awake() {
  // A later instance leaves here before subscribing, so its sceneLoaded_ stays unset and OnDestroy
  // has nothing to remove.
  if (!engine::KeepFirstAcrossLoads(_instance, this)) return;
  _ADList = ADList::Load("btnManager");
  sceneLoaded_ = engine::SceneManager::sceneLoaded().Add([this](engine::Scene*) { isNewScene(); });
  isNewScene();
}

void ShowADManager::OnDestroy() {
  if (sceneLoaded_) engine::SceneManager::sceneLoaded().Remove(sceneLoaded_);
  // The check keeps a destroyed duplicate from clearing the reference to the kept instance.
  if (_instance.get() == this) _instance = nullptr;
}

void ShowADManager::isNewScene() {
  engine::Log::Info("检测场景加载是否完成");
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  // CreateListener records the handle, so a repeated load event or a leftover delayed check for
  // the same scene stops here.
  if (!active || active->handle() == _thisScene) return;
  if (active->isLoaded())
    CreateListener();
  else
    Invoke("isNewScene", 0.5);
}

void ShowADManager::CreateListener() {
  // The lists are rebuilt from nothing while bound_ carries over: a kept control is listed again
  // but not bound again.
  _allButton.clear();
  _allToggle.clear();
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  _thisScene = active ? active->handle() : 0;
  engine::Log::Info("新场景已加载，场景名字" + (active ? active->name() : std::string()));
  // Controls destroyed since the last pass no longer need remembering.
  std::erase_if(bound_, [](engine::ObjectId id) { return !engine::IsAlive(id); });
  for (engine::GameObject* go : engine::Engine::Get().AllSceneObjects()) {
    // An object with both a button and a toggle enters both lists and gets a listener for each,
    // since binding goes by component id.
    if (auto* b = go->GetComponent<engine::Button>()) {
      _allButton.push_back(b);
      Bind(b);
    }
    if (auto* t = go->GetComponent<engine::Toggle>()) {
      _allToggle.push_back(t);
      Bind(t);
    }
  }
}

void ShowADManager::RefreshBtnList_Con() {
  // Every control of the lists has the listener, so the ones without it are the new ones.
  for (engine::GameObject* go : engine::Engine::Get().AllSceneObjects()) {
    if (auto* b = go->GetComponent<engine::Button>(); b && Bind(b)) _allButton.push_back(b);
    if (auto* t = go->GetComponent<engine::Toggle>(); t && Bind(t)) _allToggle.push_back(t);
  }
}

bool ShowADManager::Bind(engine::Button* button) {
  // The insertion tests and marks in one step; an id already in the set yields false.
  if (!bound_.insert(button->id()).second) return false;
  engine::GameObject* go = button->gameObject();
  // The name is read at click time, so a renamed object is matched under its new name. The
  // listener captures the object and not this manager.
  button->onClick.AddListener([go] { ClickEvent(go->name()); });
  return true;
}

bool ShowADManager::Bind(engine::Toggle* toggle) {
  if (!bound_.insert(toggle->id()).second) return false;
  engine::GameObject* go = toggle->gameObject();
  // The new value is ignored, so switching on and switching off both count as clicks.
  toggle->onValueChanged.AddListener([go](bool) { ClickEvent(go->name()); });
  return true;
}

bool ShowADManager::checkButton(ADType ad_type, std::string_view btn_name) {
  return _ADList.list(ad_type).Contains(btn_name);
}

// The result says whether the name is in the role's list, not whether the host call succeeded.
bool ShowADManager::checkButton(ADType ad_type, std::string_view btn_name, void (*ADMethpd)()) {
  if (!checkButton(ad_type, btn_name)) return false;
  ShowClickTipe({btn_name, ADTypeName(ad_type)});
  ADMethpd();
  return true;
}

// Roles are not exclusive. A name listed only under OPPO广告的按钮 calls ShowOPPO and then still
// reaches the anywhere-ad at the end; listed under 激励广告的按钮 as well, it calls ShowOPPO and stops
// before it.
void ShowADManager::ClickEvent(std::string_view btn_name) {
  DeveloperClassification(btn_name);
  checkButton(ADType::OV都弹广告按钮, btn_name, &ShowOV);
  checkButton(ADType::OPPO广告的按钮, btn_name, &ZelkADManager::ShowOPPO);
  checkButton(ADType::VIVO广告的按钮, btn_name, &ZelkADManager::ShowVIVO);
  checkButton(ADType::测试原生的按钮, btn_name, &ZelkADManager::ShowTestNative);
  checkButton(ADType::测试插屏的按钮, btn_name, &ZelkADManager::ShowTestTable);
  checkButton(ADType::更新列表的按钮, btn_name, &RefreshBtnList);
  if (checkButton(ADType::游戏操作的按钮, btn_name, &ZelkADManager::ShowADOnPlay)) return;
  if (checkButton(ADType::激励广告的按钮, btn_name) ||
      checkButton(ADType::不接广告的按钮, btn_name))
    return;
  ShowClickTipe({btn_name, "点哪都弹的按钮"});
  ZelkADManager::ShowADOnAnyWhere();
}

void ShowADManager::RefreshBtnList() {
  engine::Log::Info("更新列表");
  if (_instance) _instance->Invoke("RefreshBtnList_Con", 1);
}

void ShowADManager::ShowClickTipe(const ClickTip&) {}
