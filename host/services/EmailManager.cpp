/*
 * Asks the host for a mailbox on every enable and turns the answer into a label text or hides the
 * object. The query carries the object's current name and the method "setEmail", which is how the
 * answer finds its way back. EditorDefaults prepares the same object beforehand: name, position
 * and label style.
 */
#include "host/services/EmailManager.h"

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Shadow.h"
#include "host/calls/HostMethods.h"
#include "host/calls/ZelkADManager.h"
#include "settings/ProductSettings.h"

std::string EmailManager::Label(const std::string& mailbox) {
  return "客服邮箱：" + mailbox + std::string(product::mailDomainSuffix);
}

void EmailManager::EditorDefaults() {
  engine::Log::Info("邮箱检测器已就绪");
  if (gameObject()->name() != "Zelk_EmailManager") {
    engine::Log::Info("邮箱管理器名字已重置");
    gameObject()->SetName("Zelk_EmailManager");
  }
  // Only a UI object has a RectTransform. Anchors and pivot all sit at the parent's top left
  // corner, so {5, -5} places the label 5 units in and 5 down.
  if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) {
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({5, -5});
    rt->SetSizeDelta({0, 0});
  }
  // A label that is already bound keeps its own text and style; the styling below is applied once,
  // when the label is first found.
  if (EmailNum) return;
  EmailNum = gameObject()->GetComponentInChildren<engine::Text>(true);
  engine::Text* label = EmailNum.get();
  if (!label) return;
  label->SetColor({0.5f, 0.5f, 0.5f, 1});
  label->SetText(Label(TestValue));
  label->SetFontStyle(engine::FontStyle::Bold);
  label->SetAlignment(engine::TextAnchor::UpperLeft);
  label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  label->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
  label->SetFontSize(20);
  // Running the defaults on a text that already has an outline must not add a second one.
  if (!label->gameObject()->GetComponent<engine::Outline>()) {
    auto* outline = label->gameObject()->AddComponent<engine::Outline>();
    outline->SetEffectColor(engine::Color::White());
    outline->SetEffectDistance({2, 2});
  }
}

void EmailManager::OnEnable() {
  SetEmail(gameObject()->name(), "setEmail", TestValue);
  // The label takes no presses, so a button on the same object is switched off.
  if (auto* button = GetComponent<engine::Button>()) button->SetEnabled(false);
}

void EmailManager::SetEmail(const std::string& EmailManagerName, const std::string& SetMethod,
                            const std::string& testValue) {
  if (!HostMethods::TryCall("SetEmail", {EmailManagerName, SetMethod, testValue}))
    engine::Log::Info(ZelkADManager::NotImplementedLine("SetEmail", 0));
}

void EmailManager::setEmail(const std::string& value) {
  if (value == "-1") {
    engine::Log::Info("隐藏" + gameObject()->name());
    gameObject()->SetActive(false);
    return;
  }
  if (EmailNum) EmailNum->SetText(Label(value));
}
