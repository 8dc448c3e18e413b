/*
 * Builds the feedback form and its thanks panel on the menu's canvas and connects them to each
 * other and to the home panel. BuildFeedback puts a SendEmail on the form's panel and gives it the
 * labels, fields, questions and thanks panel it works with. Sending goes through SendEmail, while
 * opening, closing and confirming are bound here as plain show and hide calls. Both panels are
 * returned hidden, so that the menu can keep references to them.
 */
#include "content/menu/FeedbackPanel.h"

#include "content/menu/MenuWidgets.h"
#include "content/ui/FormWidgets.h"
#include "mail/SendEmail.h"
#include "progress/Menu.h"

namespace content {

using namespace menu;
using engine::TextAnchor;

namespace {

// Opaque enough that the menu behind does not show through the form's text.
constexpr engine::Color kSheet{0.1f, 0.08f, 0.07f, 0.96f};

// The problems players report most; anything else goes into the text field.
const std::vector<std::string> kQuestions = {
    "游戏卡顿、闪退或黑屏", "看完广告没有获得奖励", "广告无法关闭或过于频繁",
    "金币、道具或存档丢失", "实名认证或防沉迷问题",
};

// The box must stay the panel's first child: BuildFeedback fetches it with GetChild(0) to add the
// confirm button.
GameObject* BuildThanks(GameObject* canvas) {
  GameObject* panel = ui::Panel(canvas, "ThanksPanel", ui::Fill(), colour::kDim);
  GameObject* box =
      ui::Panel(panel, "ThanksBox", Centred(anchor::kCenter, {0, 0}, {560, 300}), kSheet);
  ui::Outlined(ui::Label(box, "ThanksTitle", Centred(anchor::kTop, {0, -75}, {500, 56}),
                         "感谢您的反馈！", 40, colour::kGold));
  ui::Label(box, "ThanksText", Centred(anchor::kTop, {0, -145}, {500, 40}),
            "我们会尽快处理您的问题。", 26);
  return panel;
}

}  // namespace

FeedbackPanels BuildFeedback(GameObject* canvas, GameObject* home, Menu* menu) {
  FeedbackPanels p;
  // The form is made before the thanks panel, so the thanks draw over a form that is still open.
  p.form = ui::Panel(canvas, "FeedbackWindow", ui::Fill(), colour::kDim);
  p.thanks = BuildThanks(canvas);
  auto* form = p.form->AddComponent<SendEmail>();
  GameObject* box =
      ui::Panel(p.form, "FeedbackBox", Centred(anchor::kCenter, {0, 0}, {900, 620}), kSheet);
  ui::Outlined(ui::Label(box, "FeedbackTitle", Centred(anchor::kTop, {0, -45}, {600, 56}),
                         "问题反馈", 40, colour::kGold));
  form->CustomerServiceEmail =
      ui::Label(box, "CustomerServiceEmail", Centred(anchor::kTop, {0, -95}, {820, 34}), "", 24);
  ui::Label(box, "QuestionsTitle", Centred(anchor::kTop, {0, -140}, {820, 34}),
            "请勾选您遇到的问题：", 24, colour::kText, TextAnchor::MiddleLeft);

  GameObject* questions = Group(box, "QuestionRoot");
  // Anchor and pivot are both at the top centre, so the position below is that of the top edge:
  // the group spans 165 to 345 units down the box, clear of the next title centred at 385.
  static_cast<engine::RectTransform*>(questions->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
  static_cast<engine::RectTransform*>(questions->transform())->SetPivot({0.5f, 1});
  static_cast<engine::RectTransform*>(questions->transform())->SetAnchoredPosition({0, -165});
  static_cast<engine::RectTransform*>(questions->transform())->SetSizeDelta({820, 180});
  auto* layout = questions->AddComponent<ui::ColumnLayout>();
  // Two cells of 400 and a gap of 20 fill the width of 820. Five questions take three rows, 3 × 52
  // + 2 × 8 = 172 of the 180 units of height, so a seventh question would need a taller group.
  layout->columns = 2;
  layout->cell = {400, 52};
  layout->spacing = {20, 8};
  // Only one check box is made here, without a caption. SendEmail receives it as QuestionPrefs,
  // together with the captions in QuestionList.
  engine::Toggle* row = ui::CheckBox(questions, "QuestionPrefs", {}, "", 24);
  form->QuestionPrefs = row->gameObject();
  form->QuestionList = kQuestions;

  ui::Label(box, "OtherTitle", Centred(anchor::kTop, {0, -385}, {820, 34}), "其他问题：", 24,
            colour::kText, TextAnchor::MiddleLeft);
  engine::InputField* other =
      ui::TextField(box, "ContectText", Centred(anchor::kTop, {0, -440}, {820, 60}),
                    "请描述其他问题（选填）", 26);
  other->SetCharacterLimit(300);
  form->ContectText = other;
  // The mail's subject is composed, not typed; the field is there but never shown.
  engine::InputField* subject =
      ui::TextField(box, "SubjectText", Centred(anchor::kTop, {0, 0}, {10, 10}), "", 10);
  subject->gameObject()->SetActive(false);
  form->SubjectText = subject;

  ui::MakeButton(box, "SendEmailButton", Centred(anchor::kBottom, {-130, 55}, {220, 70}), "发送",
                 colour::kPlay, form, "OnSendEmailButton");
  Hides(ui::MakeButton(box, "CloseFeedbackButton", Centred(anchor::kBottom, {130, 55}, {220, 70}),
                       "关闭", colour::kRed),
        p.form);

  form->ThanksPanel = p.thanks;
  GameObject* thanksBox = p.thanks->transform()->GetChild(0)->gameObject();
  engine::Button* ok =
      ui::MakeButton(thanksBox, "ThanksOkButton", Centred(anchor::kBottom, {0, 55}, {220, 70}),
                     "确定", colour::kPlay);
  // One press closes the thanks and the form beneath, which leads back to the home panel. The
  // button has no other operation.
  Hides(ok, p.thanks);
  Hides(ok, p.form);

  // A child of the home panel, so it disappears along with it. A press calls FbButton on the Menu
  // and also shows the form.
  engine::Button* open =
      ui::MakeButton(home, "FeedbackButton", Centred(anchor::kTopLeft, {250, -45}, {130, 56}),
                     "问题反馈", colour::kButton, menu, "FbButton");
  Shows(open, p.form);
  p.form->SetActive(false);
  p.thanks->SetActive(false);
  return p;
}

}  // namespace content
