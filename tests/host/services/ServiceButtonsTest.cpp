// The host-configured service controls: what the host's answers make of them, and what a host
// without the methods leaves in the log.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "host/services/CleanPackageData.h"
#include "host/services/EmailManager.h"
#include "host/services/EmailWork.h"
#include "host/services/MoreGameManager.h"
#include "host/services/MoreGameWithEmail.h"
#include "host/services/PolicyManager.h"
#include "settings/ProductSettings.h"
#include "tests/host/ShellFixture.h"

namespace {

using engine::GameObject;

// A face that takes presses, with a caption.
GameObject* Face(const std::string& name, GameObject* parent = nullptr) {
  // Without a parent the face becomes a root object of the scene.
  GameObject* go = GameObject::CreateUI(name, parent ? parent->transform() : nullptr);
  go->AddComponent<engine::Image>();
  GameObject::CreateUI("Text", go->transform())->AddComponent<engine::Text>();
  return go;
}

// Every control as the menu places them.
void PlaceControls() {
  GameObject* row = GameObject::CreateUI("MailRow");
  Face("Mail", row)->AddComponent<EmailManager>()->EditorDefaults();
  Face("More")->AddComponent<MoreGameManager>()->EditorDefaults();
  Face("Policy")->AddComponent<PolicyManager>()->EditorDefaults();
  Face("LogOut")->AddComponent<CleanPackageData>()->EditorDefaults();
  // This control gets no editor defaults, so it keeps the name PlainMail, and that is the name it
  // gives the host.
  GameObject* plain = GameObject::CreateUI("PlainMail");
  auto* work = plain->AddComponent<EmailWork>();
  GameObject* text = GameObject::CreateUI("PlainMailText", plain->transform());
  work->EmailText = text->AddComponent<engine::Text>();
  // Starts hidden, so finding it active later proves that the host's answer showed it.
  text->SetActive(false);
  GameObject* block = GameObject::CreateUI("Combined");
  auto* with = block->AddComponent<MoreGameWithEmail>();
  with->MoreGamebtn = Face("CombinedMoreGame", block);
  with->MoreGamebtn->SetActive(false);
  with->EmailManager = Face("CombinedMail", block);
  with->EmailManager->SetActive(false);
  // The mail face is already inactive at this point, so the search has to include inactive objects
  // to find its text.
  with->Email_Address = with->EmailManager->GetComponentInChildren<engine::Text>(true);
}

class ServiceButtons : public ShellFixture {
 protected:
  // Goes through the whole list of scene objects, because the tests also ask about controls that
  // an answer has hidden. Returns null for an unknown name.
  static GameObject* Named(const std::string& name) {
    for (GameObject* go : engine::Engine::Get().AllSceneObjects())
      if (go->name() == name) return go;
    return nullptr;
  }
  // Uses the result of Named unchecked, so the name has to exist in the open scene.
  static std::string TextOf(const std::string& name) {
    return Named(name)->GetComponentInChildren<engine::Text>(true)->text();
  }
};

TEST_F(ServiceButtons, TheEditorDefaultsGiveTheNamesAndCaptionsTheHostReliesOn) {
  Open("services", PlaceControls);
  const std::string suffix(product::mailDomainSuffix);
  struct Case {
    const char* name;
    std::string caption;
  } cases[] = {{"Zelk_EmailManager", "客服邮箱：10086" + suffix},
               {"Zelk_MoreGameManager", "更多精彩"},
               {"Zelk_PolicyManager", "隐私政策"},
               {"Zelk_LogOutButton", "注销账号"}};
  for (const Case& c : cases) {
    // Stops the test when a control is absent, before TextOf would follow a null pointer.
    ASSERT_NE(Named(c.name), nullptr) << c.name;
    EXPECT_EQ(TextOf(c.name), c.caption) << c.name;
  }
  for (const char* line : {"邮箱检测器已就绪", "邮箱管理器名字已重置", "更多精彩管理器名字已重置",
                           "更多精彩按钮文案已重置为“更多精彩”", "隐私政策检测器已就绪"})
    EXPECT_TRUE(log.Contains(line)) << line;
  auto* mail = Named("Zelk_EmailManager")->GetComponent<EmailManager>();
  EXPECT_EQ(mail->EmailNum->fontSize(), 20);
  auto* rt = static_cast<engine::RectTransform*>(Named("Zelk_EmailManager")->transform());
  EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{5, -5})) << "5 from the left and the top";
}

TEST_F(ServiceButtons, TheHostsAnswersShowHideOrFillEachControl) {
  const std::string suffix(product::mailDomainSuffix);
  // Each row sets one answer against all its effects. With "-1" the labelled mail control hides
  // and keeps its editor text, the plain text takes over the raw "-1" but stays hidden, and the
  // combined block's text remains empty. Other answers, even "0", count as an offer and are filled
  // in as the address.
  struct Case {
    const char* what;
    std::string answer;  // every configuration answer of the host
    // What shows afterwards: each control's object, and the texts.
    bool mail, more, policy, plain, combinedMail, combinedMore;
    std::string mailText, plainText, combinedText;
  } cases[] = {
      {"every service offered", "10086", true, true, true, true, true, true,
       "客服邮箱：10086" + suffix, "10086", "客服邮箱：10086" + suffix},
      {"any other value keeps the buttons", "0", true, true, true, true, true, true,
       "客服邮箱：0" + suffix, "0", "客服邮箱：0" + suffix},
      // Last, since the lines it logs would stay for the cases after it.
      {"none offered", "-1", false, false, false, false, false, false,
       "客服邮箱：1234567890" + suffix, "-1", ""},
  };
  for (const Case& c : cases) {
    auto p = sim::HostProfile::Default();
    // One answer goes to all four settings, so a single row decides every control at once.
    p.setEmail = p.setMoreGame = p.setPolicy = p.setMorGame = c.answer;
    host->SetProfile(p);
    // The profile is set before the scene opens, since the controls put their questions to the
    // host as they start.
    Open(std::string("services ") + c.what, PlaceControls);
    engine.Step();  // the answers to the combined block's start
    EXPECT_EQ(Named("Zelk_EmailManager")->activeSelf(), c.mail) << c.what;
    EXPECT_EQ(Named("Zelk_MoreGameManager")->activeSelf(), c.more) << c.what;
    EXPECT_EQ(Named("Zelk_PolicyManager")->activeSelf(), c.policy) << c.what;
    EXPECT_EQ(Named("PlainMailText")->activeSelf(), c.plain) << c.what;
    EXPECT_EQ(Named("CombinedMail")->activeSelf(), c.combinedMail) << c.what;
    EXPECT_EQ(Named("CombinedMoreGame")->activeSelf(), c.combinedMore) << c.what;
    EXPECT_EQ(TextOf("Zelk_EmailManager"), c.mailText) << c.what;
    EXPECT_EQ(TextOf("PlainMailText"), c.plainText) << c.what;
    EXPECT_EQ(TextOf("CombinedMail"), c.combinedText) << c.what;
    // The mail flag can stand for all three controls because mail, more and policy agree in every
    // row. A hiding line must be in the log exactly when the control was hidden.
    for (const char* hidden : {"Zelk_EmailManager", "Zelk_MoreGameManager", "Zelk_PolicyManager"})
      EXPECT_EQ(log.Contains(std::string("隐藏") + hidden), !c.mail) << c.what << " " << hidden;
  }
}

TEST_F(ServiceButtons, EachControlAsksTheHostWithItsOwnNameAndAPressOpensTheService) {
  Open("services", PlaceControls);
  // Takes the questions asked during opening and empties the record, so the later comparison of
  // methods sees the presses alone.
  auto calls = host->TakeCalls();
  std::vector<std::string> made;
  for (auto& c : calls) made.push_back(sim::DesktopHost::Describe(c));
  // Looks for each call anywhere in the record, so the order in which the controls start does not
  // matter. The first four pass an object name, a method to answer to and a fallback value; the
  // combined block passes just its name.
  for (const char* call : {"SetEmail(\"Zelk_EmailManager\", \"setEmail\", \"1234567890\")",
                           "SetMoreGame(\"Zelk_MoreGameManager\", \"setMoreGame\", \"1\")",
                           "SetPolicy(\"Zelk_PolicyManager\", \"setPolicy\", \"1\")",
                           "SetEmail(\"PlainMail\", \"SetEmail\", \"-1\")",
                           "SetEmail(\"Combined\")", "SetMorGame(\"Combined\")"})
    EXPECT_NE(std::find(made.begin(), made.end(), call), made.end()) << call;
  for (const char* control : {"Zelk_MoreGameManager", "Zelk_PolicyManager", "Zelk_LogOutButton"})
    Tap(control);
  // The presses, by contrast, are compared as a whole list: one call for each tap, in the order
  // tapped, and nothing else.
  EXPECT_EQ(Methods(), (std::vector<std::string>{"MoreGame", "Policy", "CleanPackageData"}));
}

TEST_F(ServiceButtons, AHostWithoutTheMethodsLeavesTheControlsAndOnlyTheirLogLines) {
  // Removed before the scene opens, so that the controls' first questions already meet a host
  // without these methods.
  Without({"SetEmail", "SetMoreGame", "SetPolicy", "SetMorGame", "MoreGame", "Policy",
           "CleanPackageData"});
  Open("services", PlaceControls);
  for (const char* control : {"Zelk_MoreGameManager", "Zelk_PolicyManager", "Zelk_LogOutButton"})
    Tap(control);
  // The list is used in both directions: each line must be in the log, and no other failure line
  // may be. A control that reports a new failure therefore needs its line added here.
  const std::vector<std::string> failures = {
      "接口：SetEmail()没有实现",
      "接口：SetMoreGame(String GameObjectName,String Method,String CallbackValue)没有实现",
      "接口：SetPolicy(String GameObjectName,String Method,String CallbackValue)没有实现",
      "接口：MoreGame()没有实现",
      "接口：Policy()没有实现",
      "CleanPackageData\n如果游戏内有需要因此清理的游戏数据，请回调(\"Zelk_LogOutButton\","
      "\"CleanPackageCallBack\",\"\")",
  };
  for (const std::string& line : failures) EXPECT_TRUE(log.Contains(line)) << line;
  // The plain mail text and the combined block fail silently.
  for (const std::string& line : log.Lines()) {
    // The account button's message does not contain the word the other failures share, so it is
    // picked out by how it begins.
    if (line.find("接口") != std::string::npos || line.find("CleanPackageData") == 0) {
      EXPECT_NE(std::find(failures.begin(), failures.end(), line), failures.end()) << line;
    }
  }
  // With no answer at all the controls stay visible; only an explicit "-1" from the host hides
  // them.
  for (const char* shown : {"Zelk_EmailManager", "Zelk_MoreGameManager", "Zelk_PolicyManager"})
    EXPECT_TRUE(Named(shown)->activeSelf()) << shown;
  EXPECT_EQ(TextOf("Zelk_EmailManager"),
            "客服邮箱：1234567890" + std::string(product::mailDomainSuffix))
      << "the label keeps its editor text";
}

}  // namespace
