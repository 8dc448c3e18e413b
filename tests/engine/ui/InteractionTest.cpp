/*
 * Exercises engine::ui::Click and engine::ui::EnterText, which act on a given object instead of a
 * screen position and answer with a string: empty when the action was delivered, otherwise the
 * reason it was not. The Interaction fixture supplies a canvas holding a panel, a button and a
 * label inside the button. Refusals reuses that scene, and each of its cases spoils one thing
 * before clicking. Handlers write into the shared journal, so a test can check both the answer and
 * what was delivered.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestSupport.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Interaction.h"
#include "engine/ui/Toggle.h"

using uitest::GameObject;
using uitest::PointerLog;
using uitest::RectTransform;
using Strings = std::vector<std::string>;

namespace {

// Rectangles are relative to the parent, so Label at (10,10) inside Play at (100,100) starts at
// canvas (110,110). Label has an image but no click handler.
class Interaction : public uitest::UIFixture {
 protected:
  void SetUp() override {
    canvas_ = MakeCanvas("Canvas");
    panel_ = MakeRect("Panel", canvas_->transform(), {0, 0, 800, 600});
    play_ = MakeButton("Play", panel_->transform(), {100, 100, 200, 80});
    label_ = MakeImage("Label", play_->transform(), {10, 10, 50, 20})->gameObject();
  }
  engine::Canvas* canvas_ = nullptr;
  GameObject* panel_ = nullptr;
  engine::Button* play_ = nullptr;
  GameObject* label_ = nullptr;
};

// Play.onClick is expected twice, once for the button itself and once through its label. The
// toggle has nothing that writes to the journal, so its click is checked by its state instead.
TEST_F(Interaction, AClickReachesTheHandlersARealTapWould) {
  EXPECT_EQ(engine::ui::Click(play_->gameObject()), "");
  EXPECT_EQ(engine::ui::Click(label_), "") << "a label bubbles to its button";
  auto* toggle =
      MakeRect("Music", panel_->transform(), {400, 100, 40, 40})->AddComponent<engine::Toggle>();
  EXPECT_EQ(engine::ui::Click(toggle->gameObject()), "");
  EXPECT_TRUE(toggle->isOn());
  GameObject* custom = MakeRect("Custom", panel_->transform(), {500, 100, 40, 40});
  custom->AddComponent<PointerLog>();
  EXPECT_EQ(engine::ui::Click(custom), "");
  EXPECT_EQ(TakeJournal(),
            (Strings{"Play.onClick", "Play.onClick", "Custom.down", "Custom.up", "Custom.click"}));
}

// Declared ahead because Refusal's function type mentions Refusals, while Refusals in turn takes
// Refusal as its parameter type.
class Refusals;

// The target is a function because the scene does not exist yet when the parameters are built. It
// runs inside the test, may first change the scene, and returns the object to click. The reason
// has to appear somewhere in the answer, not equal it.
struct Refusal {
  const char* name;
  std::function<GameObject*(Refusals&)> target;
  const char* reason;
};

// The public accessors open the fixture's protected members to the case lambdas, which are not
// members of the class.
class Refusals : public Interaction, public ::testing::WithParamInterface<Refusal> {
 public:
  GameObject* panel() { return panel_; }
  engine::Button* play() { return play_; }
  GameObject* label() { return label_; }
  engine::Canvas* canvas() { return canvas_; }
  GameObject* Plain() {
    return MakeImage("Picture", panel_->transform(), {0, 0, 10, 10})->gameObject();
  }
};

TEST_P(Refusals, AClickThatAPersonCouldNotMakeIsRefusedWithTheReason) {
  GameObject* target = GetParam().target(*this);
  std::string why = engine::ui::Click(target);
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
  EXPECT_EQ(TakeJournal(), Strings{}) << "a refused click delivers nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refusal{"missing", [](Refusals&) -> GameObject* { return nullptr; },
                              "missing"},
                      Refusal{"inactive_parent",
                              [](Refusals& r) {
                                r.panel()->SetActive(false);
                                return r.play()->gameObject();
                              },
                              "\"Play\" is inactive in the hierarchy"},
                      Refusal{"not_interactable",
                              [](Refusals& r) {
                                // The click goes to the label but the expected reason names Play,
                                // the button it bubbles to.
                                r.play()->SetInteractable(false);
                                return r.label();
                              },
                              "\"Play\" is not interactable"},
                      Refusal{"no_handler", [](Refusals& r) { return r.Plain(); },
                              "nothing on or above \"Picture\" takes a click"},
                      Refusal{"hidden_by_disabled_canvas",
                              [](Refusals& r) {
                                r.canvas()->SetEnabled(false);
                                return r.play()->gameObject();
                              },
                              "hidden"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Interaction, EnteringTextTypesAndConfirmsOrSaysWhyNot) {
  GameObject* go = MakeRect("Name", panel_->transform(), {100, 300, 300, 40});
  auto* field = go->AddComponent<engine::InputField>();
  Strings seen;
  field->onValueChanged.AddListener([&](std::string t) { seen.push_back("changed " + t); });
  field->onEndEdit.AddListener([&](std::string t) { seen.push_back("ended " + t); });
  EXPECT_EQ(engine::ui::EnterText(go, "Ann"), "");
  // The whole text arrives as a single change, not one per letter, and the end of editing follows
  // it.
  EXPECT_EQ(seen, (Strings{"changed Ann", "ended Ann"}));
  EXPECT_FALSE(field->isFocused());

  EXPECT_NE(engine::ui::EnterText(play_->gameObject(), "x").find("no enabled input field"),
            std::string::npos);
  field->SetInteractable(false);
  EXPECT_NE(engine::ui::EnterText(go, "Bob").find("not interactable"), std::string::npos);
  // Still the text from the first call: the refused entry changed nothing.
  EXPECT_EQ(field->text(), "Ann");
}

}  // namespace
