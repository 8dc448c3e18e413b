// Start-up, privacy consent, login and log-out, tips, panel colours and the diagnostic log.
// The ad flows are in Zelk_RPK_ADManagerAds.cpp.
#include "quickgame/Zelk_RPK_ADManager.h"

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Shadow.h"
#include "progress/PlainPrefs.h"

namespace {

// The script side of the game, as the log's header names it.
constexpr const char* kScriptLabel = "游戏脚本";

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// replaced again. `from` must not be empty: an empty one matches at every position and the loop
// would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The leading line break puts the three names on a line of their own below the log's header, as in
// "登录 : 展示 : 成功".
std::string Triple(RPK_AdType adType, RPK_AdEvent adEvent, RPK_AdStatus adStatus) {
  std::string s = "\n";
  s += NameOf(adType);
  s += " : ";
  s += NameOf(adEvent);
  s += " : ";
  s += NameOf(adStatus);
  return s;
}

// Compares the object itself, not its parents, so what lies under a listed object is still
// recoloured by the walk.
bool Listed(const std::vector<engine::Ref<engine::GameObject>>& list,
            const engine::GameObject* go) {
  for (const auto& r : list)
    if (r.get() == go) return true;
  return false;
}

// Unlike the walk over the panels, this touches one Text and one Image of the object and leaves
// its children alone. Unset list entries are skipped.
void Recolour(const engine::Ref<engine::GameObject>& go, engine::Color color) {
  if (!go) return;
  if (auto* t = go->GetComponent<engine::Text>()) t->SetColor(color);
  if (auto* i = go->GetComponent<engine::Image>()) i->SetColor(color);
}

void Walk(engine::GameObject* go, const std::function<void(engine::GameObject*)>& visit) {
  visit(go);
  for (engine::Transform* child : go->transform()->children()) Walk(child->gameObject(), visit);
}

}  // namespace

// CompanyStartWork indexes this list by the numeric value of CompanyName, so its order has to
// follow companyList.
Zelk_RPK_ADManager::Zelk_RPK_ADManager() {
  auto mailboxes = CompanyTable::Mailboxes();
  EmailList.assign(mailboxes.begin(), mailboxes.end());
}

bool Zelk_RPK_ADManager::Has(bool set, const char* reference) const {
  if (!set)
    engine::Log::Error("Zelk_RPK_ADManager on \"" + gameObject()->name() + "\": " + reference +
                       " is not set");
  return set;
}

// ---- diagnostic log ----

void Zelk_RPK_ADManager::print(const std::string& info) {
  engine::Log::Info(std::string(" \nvesp_rpk : ") + kScriptLabel + " : " + info);
}

void Zelk_RPK_ADManager::print(RPK_AdType adType, RPK_AdEvent adEvent, RPK_AdStatus adStatus) {
  print(Triple(adType, adEvent, adStatus));
}

void Zelk_RPK_ADManager::print(RPK_AdType adType, RPK_AdEvent adEvent, RPK_AdStatus adStatus,
                               const std::string& AdverID) {
  print(Triple(adType, adEvent, adStatus) + "\n广告 ID 或接口名称: " + AdverID);
}

void Zelk_RPK_ADManager::print(RPK_AdType adType, RPK_AdEvent adEvent, RPK_AdStatus adStatus,
                               int32_t AdErrorCode, const std::string& AdErrorData) {
  print(Triple(adType, adEvent, adStatus) + "\n错误码 : " + std::to_string(AdErrorCode) +
        "\n错误信息 : " + AdErrorData);
}

// ---- start-up ----

void Zelk_RPK_ADManager::Awake() {
  // A duplicate leaves before it touches the runtime or the static state, which belong to the
  // first manager.
  if (!engine::KeepFirstAcrossLoads(instance, this)) return;
  engine::QuickGame::Init();
  if (Has(bool(NativeADPanel), "NativeADPanel")) NativeADPanel->SetActive(false);
  if (Has(bool(TipPanel), "TipPanel")) TipPanel->SetActive(false);
  // InitRewardAd works through `instance`, so the claim at the top has to come first, and the
  // runtime has to be initialised before it is asked for ads.
  InitAD();
  // The runtime answers later, so this manager's own account of its ads starts afresh here.
  nativeResultLoad_ = nativePicturesLoad_ = nativeShownLoad_ = 0;
  nativeCreateFailed_ = rewardShowing_ = false;
  sceneLoaded_ =
      engine::SceneManager::sceneLoaded().Add([this](engine::Scene*) { OnSceneLoaded(); });
}

void Zelk_RPK_ADManager::OnDestroy() {
  // The token is unset in a duplicate that left Awake early.
  if (sceneLoaded_) engine::SceneManager::sceneLoaded().Remove(sceneLoaded_);
}

void Zelk_RPK_ADManager::InitAD() {
  InitBannerAd();
  InitNativeAd();
  InitRewardAd();
}

void Zelk_RPK_ADManager::Start() {
  // A copy that removed itself in its creation step does nothing more.
  if (instance.get() != this) return;
  // The policy text is filled in before PrivacyStartWork can open the panel that shows it.
  CompanyStartWork();
  PrivacyStartWork();
  RPK_PanelColorStartWork();
}

void Zelk_RPK_ADManager::CompanyStartWork() {
  const std::string name = CompanyTable::DisplayText(CompanyName);
  const auto row = static_cast<size_t>(CompanyName);
  // A row beyond the list gives an empty mailbox, which simply removes the placeholder from the
  // policy text.
  const std::string mailbox = row < EmailList.size() ? EmailList[row] : std::string();
  print("公司名称：" + name + "公司邮箱：" + mailbox);
  if (!Has(PrivacyTextAsset.has_value(), "PrivacyTextAsset") ||
      !Has(bool(PrivacyText), "PrivacyText"))
    return;
  // The name goes in first and the mailbox is then replaced in the result: with name A and mailbox
  // b, "公司名称 (公司邮箱)" becomes "A (b)".
  PrivacyText->SetText(
      ReplaceAll(ReplaceAll(*PrivacyTextAsset, "公司名称", name), "公司邮箱", mailbox));
}

// ---- privacy consent ----

bool Zelk_RPK_ADManager::UserConfirmPrivacy() {
  return PlainPrefs::GetInt(Key_ConfirmPrivacy, 0) != 0;
}

void Zelk_RPK_ADManager::UserConfirmPrivacy(bool value) {
  PlainPrefs::SetInt(Key_ConfirmPrivacy, value ? 1 : 0);
}

void Zelk_RPK_ADManager::PrivacyStartWork() {
  if (UserConfirmPrivacy()) {
    // Saved consent takes the same path as a fresh confirmation. That leaves the panel in its
    // confirm-only form for a later reopening, and then closes it.
    OnPrivacy_ConfirmWork();
    OnPrivacy_Close();
  } else if (Has(ReadingFinishToggle && ConfirmAndRejectButton && ConfirmButton && PrivacyPanel,
                 "the privacy panel")) {
    // The toggle starts cleared because OnPrivacy_Confirm refuses until the player has ticked it.
    ReadingFinishToggle->SetIsOn(false);
    ReadingFinishToggle->gameObject()->SetActive(true);
    ConfirmAndRejectButton->SetActive(true);
    ConfirmButton->SetActive(false);
    PrivacyPanel->SetActive(true);
  }
  // The splash runs whether or not consent was saved, as a routine, so Start does not wait for it.
  StartRoutine(WelWork(), "WelWork");
}

engine::Routine Zelk_RPK_ADManager::WelWork() {
  if (!Has(bool(Wel), "Wel")) co_return;
  Wel->SetActive(true);
  // Real time, so a stopped time scale cannot hold the splash on screen.
  co_await engine::WaitForSecondsRealtime(5);
  // Checked again because the object may be gone after the five seconds.
  if (Wel) Wel->SetActive(false);
}

void Zelk_RPK_ADManager::OnPrivacy_Confirm() {
  if (!Has(bool(ReadingFinishToggle), "ReadingFinishToggle")) return;
  // OnPrivacy_ConfirmWork leaves the toggle on when it hides it, so this check also passes when
  // the panel is reopened after consent.
  if (!ReadingFinishToggle->isOn()) {
    ShowTipe("请完整阅读隐私政策");
    return;
  }
  OnPrivacy_ConfirmWork();
  OnPrivacy_Close();
}

void Zelk_RPK_ADManager::OnPrivacy_ConfirmWork() {
  // Saved before the references are checked, so the consent is kept even if the panel is
  // incomplete.
  UserConfirmPrivacy(true);
  if (!Has(ReadingFinishToggle && ConfirmAndRejectButton && ConfirmButton, "the privacy panel"))
    return;
  ReadingFinishToggle->SetIsOn(true);
  ReadingFinishToggle->gameObject()->SetActive(false);
  ConfirmAndRejectButton->SetActive(false);
  ConfirmButton->SetActive(true);
}

void Zelk_RPK_ADManager::OnPrivacy_Close() {
  if (Has(bool(PrivacyPanel), "PrivacyPanel")) PrivacyPanel->SetActive(false);
}

void Zelk_RPK_ADManager::ExitApplication() {
  // The runtime is torn down only in the success answer; after a failed exit the game goes on with
  // it.
  engine::QuickGame::ExitApplication(
      [] {
        engine::Log::Info("on ExitApplication: success");
        engine::QuickGame::Teardown();
      },
      [] { engine::Log::Info("on ExitApplication: fail"); },
      [] { engine::Log::Info("on ExitApplication: complete"); });
}

void Zelk_RPK_ADManager::OnPrivacy_Reject() { ExitApplication(); }

// ---- login, log-out, tip, exit ----

void Zelk_RPK_ADManager::RPK_Login(std::function<void()> value) {
  // The continuation runs at once here, otherwise in the success answer. A failed login only
  // writes a log line and drops it.
  if (IsLogined) {
    print("用户已经登录账号");
    if (value) value();
    return;
  }
  engine::QuickGame::GameLogin(
      1, instance ? instance->AppID : std::string(),
      [value](const engine::QuickGameLoginResult& res) {
        // Set before the continuation runs, so a further RPK_Login made from within it takes the
        // short path instead of starting a second login.
        IsLogined = true;
        engine::Log::Info("on GameLogin: success");
        ShowTipe("登陆账号成功!\n欢迎：" + res.displayName);
        if (value) value();
        print(RPK_AdType::登录, RPK_AdEvent::展示, RPK_AdStatus::成功);
        print("预加载激励广告");
        LoadReward();
      },
      [](const engine::QuickGameLoginResult& res) {
        print(RPK_AdType::登录, RPK_AdEvent::展示, RPK_AdStatus::失败, res.code, res.data);
      },
      [] { print(RPK_AdType::登录, RPK_AdEvent::展示, RPK_AdStatus::完成); });
}

void Zelk_RPK_ADManager::RPK_LogOut() {
  ExitApplication();
  // The player counts as logged out at once, whatever the runtime answers.
  print("注销账号成功");
  IsLogined = false;
}

// Without a manager the tip is dropped silently; with an incomplete tip panel the missing
// reference is logged. A new tip overwrites the text of one still open.
void Zelk_RPK_ADManager::ShowTipe(const std::string& info) {
  Zelk_RPK_ADManager* m = instance.get();
  if (!m || !m->Has(m->TipText && m->TipPanel, "the tip panel")) return;
  m->TipText->SetText(info);
  m->TipPanel->SetActive(true);
}

void Zelk_RPK_ADManager::VespExit() {
  print("退出游戏");
  // Quits through the engine itself, while ExitApplication asks the quick-game runtime to end the
  // game.
  if (engine::Engine* e = engine::Engine::current()) e->RequestQuit();
}

// ---- panel colours ----

void Zelk_RPK_ADManager::RPK_PanelColorStartWork() {
  if (!UseSimpleStylePanel) {
    print("使用自定义面板，RPK广告管理器将不会修改面板颜色。");
    return;
  }
  print("使用极简风格面板，开始按照设定颜色修改。");
  // The order of the steps matters: the walk paints the manager's own tree except the white list,
  // the dark and light lists then paint over it, and the picture images are reset last.
  Walk(gameObject(), [this](engine::GameObject* go) {
    if (Listed(WhiteList, go)) return;
    for (auto* t : go->GetComponents<engine::Text>()) t->SetColor(TextWithOutline);
    for (auto* o : go->GetComponents<engine::Outline>()) {
      o->SetEffectColor(TextWithOutline);
      o->SetEffectDistance({float(OutlineSize), float(OutlineSize)});
    }
    for (auto* i : go->GetComponents<engine::Image>()) i->SetColor(Panel);
  });
  // These lists apply even to objects the white list spared, and an object in both lists ends up
  // light.
  for (const auto& go : DarkList) Recolour(go, DarkColor);
  for (const auto& go : LightList) Recolour(go, LightColor);
  engine::Image* welImage = Wel ? Wel->GetComponent<engine::Image>() : nullptr;
  if (welImage && WelSprite) welImage->SetSprite(WelSprite);
  // White takes back the panel colour the walk may have given this image. It is applied even when
  // no WelSprite is set and the image keeps its own picture.
  if (welImage) welImage->SetColor(engine::Color::White());
  if (NativeADIcon) NativeADIcon->SetColor(engine::Color::White());
  if (NativeADImage) NativeADImage->SetColor(engine::Color::White());
}
