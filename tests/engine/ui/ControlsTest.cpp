/*
 * Drives toggles, sliders, a scrollbar and input fields in the two ways their values change, by
 * setter calls and by simulated pointer input, and checks both the resulting value and the
 * notifications sent on the way. Controls are built on a canvas that the fixture creates, and
 * their parts, such as a check mark, handle or label, are then wired to them. Listeners append to
 * local vectors, so the order and number of reports count as much as the final state. Where setup
 * could itself change a value, the listener is attached after it.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using engine::Image;
using engine::InputField;
using engine::Scrollbar;
using engine::Slider;
using engine::Toggle;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Vector2;

namespace {

class Controls : public uitest::UIFixture {
 protected:
  // Created by a member initializer, so it exists before a test body starts; the base fixture is
  // constructed first, which MakeCanvas relies on.
  engine::Canvas* canvas_ = MakeCanvas("Canvas");
  // The cast is unchecked, so pass only objects whose transform really is a RectTransform, as
  // those made here with CreateUI are.
  RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
};

TEST_F(Controls, AToggleReportsEveryChangeOfValueFromCodeAndClicks) {
  GameObject* go = MakeRect("Sound", canvas_->transform(), {100, 100, 40, 40});
  go->AddComponent<Image>();
  auto* toggle = go->AddComponent<Toggle>();
  Image* check = MakeImage("Checkmark", go->transform(), {5, 5, 30, 30});
  toggle->SetGraphic(check);
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

  // The graphic is hidden through its canvas alpha rather than by being disabled or deactivated.
  EXPECT_EQ(check->canvasAlpha(), 0) << "off hides the check mark";
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  EXPECT_EQ(changes, std::vector<bool>{true}) << "setting the same value is no change";
  EXPECT_EQ(check->canvasAlpha(), 1);
  Tap({120, 120});  // on the check mark: it bubbles to the toggle
  EXPECT_FALSE(toggle->isOn());
  // The silent set turns the toggle on without adding an entry, so the next tap turns it off and
  // records a second false in a row: true, false, false.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle->isOn());
  Tap({120, 120});
  EXPECT_EQ(changes, (std::vector<bool>{true, false, false})) << "turning off counts as a change";
  // The toggle is off at this point, so a tap that got through would show both as an on state and
  // as a fourth entry.
  toggle->SetInteractable(false);
  Tap({120, 120});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes.size(), 3u);
}

// The range and the whole-number flag are applied first, then `set` is assigned and `expected` is
// what must remain. For 0 to 10 in whole numbers, 3.5 gives 4 but 2.5 gives 2, because a tie goes
// to the even neighbour.
struct ClampCase {
  float min, max;
  bool whole;
  float set;
  float expected;
};

TEST_F(Controls, ASliderValueIsClampedToItsRangeAndRoundedForWholeNumbers) {
  // Rounding goes half to even, as the runtime the game was written for rounds.
  const ClampCase table[] = {
      {0, 1, false, 1.5f, 1}, {0, 1, false, -2, 0},   {5, 10, false, 0, 5},
      {0, 10, true, 3.4f, 3}, {0, 10, true, 3.5f, 4}, {0, 10, true, 2.5f, 2},
      {0, 10, true, 0.4f, 0},
  };
  for (const ClampCase& c : table) {
    SCOPED_TRACE(c.set);
    auto* slider =
        MakeRect("Slider", canvas_->transform(), {0, 0, 100, 20})->AddComponent<Slider>();
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    // Read after the range is in place, since setting the range may already move the value. A set
    // that ends on this same value must report nothing: -2 on a 0 to 1 slider resting at 0 clamps
    // back to 0 and leaves the list empty.
    float before = slider->value();
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.expected);
    EXPECT_EQ(changes,
              c.expected == before ? std::vector<float>{} : std::vector<float>{c.expected});
    // The next case builds its slider in the same rectangle on the same canvas, so this one is
    // removed first.
    engine::Destroy(slider->gameObject());
  }

  auto* slider = MakeRect("Range", canvas_->transform(), {0, 0, 100, 20})->AddComponent<Slider>();
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  // Raising the maximum leaves the value of 0 in range and reports nothing, which is why the list
  // checked below starts at 8.
  slider->SetMaxValue(10);
  slider->SetValue(8);
  slider->SetMaxValue(5);
  EXPECT_EQ(changes, (std::vector<float>{8, 5})) << "a narrower range pulls the value in";
  slider->SetNormalizedValue(0.5f);
  EXPECT_EQ(slider->value(), 2.5f);
  // Minimum and maximum are now both 5, so the fraction would be 0 divided by 0; the slider has to
  // answer 0 instead.
  slider->SetMinValue(5);
  EXPECT_EQ(slider->normalizedValue(), 0) << "an empty range has no fraction";
}

// `pressX` and `dragX` are screen positions, and `changes` lists the values reported in order. A
// press or drag that leaves the value as it was adds no entry.
struct DragCase {
  const char* name;
  Slider::Direction direction;
  float min, max;
  bool whole;
  float pressX, dragX;
  std::vector<float> changes;
};

class SliderDrag : public Controls, public ::testing::WithParamInterface<DragCase> {};

// The slider spans x 100..300; its handle slides in an area inset by 10 (x 110..290), so that
// area is what the pointer's position is read against. The handle is 20 wide.
TEST_P(SliderDrag, APressAndDragSetTheValueFromThePointerAlongTheSlideArea) {
  const DragCase& c = GetParam();
  GameObject* go = MakeRect("Slider", canvas_->transform(), {100, 100, 200, 20});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  GameObject* fillArea = GameObject::CreateUI("Fill Area", go->transform());
  Rect(fillArea)->Stretch();
  GameObject* fill = GameObject::CreateUI("Fill", fillArea->transform());
  // With no size of its own the fill takes its extent from its anchors alone, and those are what
  // the slider moves.
  Rect(fill)->SetSizeDelta({0, 0});
  GameObject* slideArea = GameObject::CreateUI("Handle Slide Area", go->transform());
  Rect(slideArea)->Stretch();
  // On a stretched rectangle the size delta is added to the parent's width: 200 - 20 leaves 180
  // for the handle's centre to travel.
  Rect(slideArea)->SetSizeDelta({-20, 0});
  GameObject* handle = GameObject::CreateUI("Handle", slideArea->transform());
  Rect(handle)->SetAnchors({0, 0}, {0, 1});
  Rect(handle)->SetSizeDelta({20, 0});
  handle->AddComponent<Image>();
  slider->SetFillRect(Rect(fill));
  slider->SetHandleRect(Rect(handle));
  slider->SetDirection(c.direction);
  slider->SetMinValue(c.min);
  slider->SetMaxValue(c.max);
  slider->SetWholeNumbers(c.whole);
  // Attached once direction, range and rounding are set, so that a range such as 10 to 20 pulling
  // the initial value in is not counted as a change made by the pointer.
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  // A press at 200 reads (200 - 110) / 180 = 0.5, and a drag to 245 gives 135 / 180 = 0.75. Right
  // to left the fraction is turned round, so 155 gives 1 - 0.25 = 0.75. With whole numbers from 0
  // to 4, a press at 170 gives 1.33, which rounds to 1.
  Press({c.pressX, 110});
  Move({c.dragX, 110});
  Release({c.dragX, 110});
  EXPECT_EQ(changes, c.changes);
  float n = slider->normalizedValue();
  bool reversed = c.direction == Slider::Direction::RightToLeft;
  // The fill grows from the end where the values start: from 0 up to n normally, from 1 - n up to
  // 1 when reversed.
  EXPECT_FLOAT_EQ(Rect(fill)->anchorMax().x, reversed ? 1 : n);
  EXPECT_FLOAT_EQ(Rect(fill)->anchorMin().x, reversed ? 1 - n : 0);
  EXPECT_FLOAT_EQ(Rect(handle)->anchorMin().x, reversed ? 1 - n : n);
  EXPECT_EQ(Rect(handle)->anchorMax().y, 1) << "the other axis is left alone";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderDrag,
    ::testing::Values(
        DragCase{"left_to_right",            Slider::Direction::LeftToRight, 0,  1,  false, 200, 245, {0.5f, 0.75f}},
        DragCase{"drag_past_the_end_clamps", Slider::Direction::LeftToRight, 0,  1,  false, 200, 400, {0.5f, 1}},
        DragCase{"right_to_left",            Slider::Direction::RightToLeft, 0,  1,  false, 155, 290, {0.75f, 0}},
        DragCase{"whole_numbers",            Slider::Direction::LeftToRight, 0,  4,  true,  170, 200, {1, 2}},
        DragCase{"other_range",              Slider::Direction::LeftToRight, 10, 20, false, 245, 110, {17.5f, 10}},
        // The handle starts at x 110; pressed 5 right of its centre it does not jump, and the
        // drag keeps those 5 between the pointer and the handle's centre.
        DragCase{"press_on_handle_keeps_its_offset", Slider::Direction::LeftToRight, 0, 1, false, 115, 205, {0.5f}}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

TEST_F(Controls, ANonInteractableSliderIgnoresThePointer) {
  GameObject* go = MakeRect("Slider", canvas_->transform(), {100, 100, 200, 20});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  slider->SetInteractable(false);
  Press({200, 110});
  Move({250, 110});
  Release({250, 110});
  EXPECT_EQ(slider->value(), 0);
  slider->SetInteractable(true);
  // The span is now 100 to 300 with no inset, so 250 reads 150 / 200 = 0.75.
  Press({250, 110});
  EXPECT_EQ(slider->value(), 0.75f) << "without handle or fill the slider's own rectangle is read";
}

TEST_F(Controls, AScrollbarSnapsToItsStepsAndPlacesItsHandle) {
  GameObject* bar = MakeRect("Scrollbar", canvas_->transform(), {100, 400, 200, 20});
  bar->AddComponent<Image>();
  auto* scrollbar = bar->AddComponent<Scrollbar>();
  GameObject* handle = GameObject::CreateUI("Handle", bar->transform());
  Rect(handle)->SetAnchors({0, 0}, {1, 1});
  Rect(handle)->SetSizeDelta({0, 0});
  handle->AddComponent<Image>();
  scrollbar->SetHandleRect(Rect(handle));

  // Five steps leave four gaps of 0.25. A value of 0.3 is 1.2 gaps and goes to 0.25, while 0.4 is
  // 1.6 gaps and goes to 0.5; values outside 0 to 1 are clamped.
  scrollbar->SetNumberOfSteps(5);
  const std::pair<float, float> snaps[] = {{0.3f, 0.25f}, {0.4f, 0.5f}, {1.2f, 1}, {-1, 0}};
  for (auto [given, kept] : snaps) {
    scrollbar->SetValue(given);
    EXPECT_EQ(scrollbar->value(), kept) << given;
  }
  scrollbar->SetNumberOfSteps(0);
  scrollbar->SetSize(1.5f);
  EXPECT_EQ(scrollbar->size(), 1);
  scrollbar->SetSize(0.2f);
  scrollbar->SetValue(0.5f);
  // The handle covers `size` of the bar and travels over the rest: it starts at 0.5 * (1 - 0.2) =
  // 0.4 and ends 0.2 further on. Reversed at 0.25 it lies 0.2 from the right end, so it spans 0.6
  // to 0.8.
  EXPECT_FLOAT_EQ(Rect(handle)->anchorMin().x, 0.4f);
  EXPECT_FLOAT_EQ(Rect(handle)->anchorMax().x, 0.6f);
  scrollbar->SetDirection(Scrollbar::Direction::RightToLeft);
  scrollbar->SetValue(0.25f);
  EXPECT_FLOAT_EQ(Rect(handle)->anchorMin().x, 0.6f);
  EXPECT_FLOAT_EQ(Rect(handle)->anchorMax().x, 0.8f);

  // Left to right at 0: the 40-wide handle covers x 100..140 of the 200-wide bar. Grabbed 10
  // right of its centre and dragged to 210, its centre lands on 200: half of the 160 of travel.
  scrollbar->SetDirection(Scrollbar::Direction::LeftToRight);
  scrollbar->SetValue(0);
  std::vector<float> changes;
  scrollbar->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  Press({130, 410});
  Move({210, 410});
  Release({210, 410});
  // The single entry also shows that grabbing the handle off its centre does not move it; only the
  // drag reports.
  EXPECT_EQ(changes, std::vector<float>{0.5f});
}

// A limit of 0 means no limit. Cutting stops at the first character that does not fit rather than
// skipping it: with a limit of 1 the emoji needs two units, so the "a" behind it is lost as well.
struct LimitCase {
  int limit;
  const char* given;
  const char* kept;
};

TEST_F(Controls, AnInputFieldKeepsItsTextWithinTheLimitAndShowsItOrThePlaceholder) {
  GameObject* go = MakeRect("Name", canvas_->transform(), {100, 200, 300, 40});
  go->AddComponent<Image>();
  auto* field = go->AddComponent<InputField>();
  auto* label = GameObject::CreateUI("Text", go->transform())->AddComponent<engine::Text>();
  auto* hint = GameObject::CreateUI("Placeholder", go->transform())->AddComponent<engine::Text>();
  field->SetTextComponent(label);
  field->SetPlaceholder(hint);
  EXPECT_TRUE(hint->enabled());

  // The limit counts UTF-16 code units; a character outside the basic plane takes two.
  const LimitCase table[] = {
      {5, "hello world", "hello"},
      {0, "hello world", "hello world"},
      {3, "你好世界", "你好世"},
      {1, "😀a", ""},
      {2, "😀a", "😀"},
      {3, "a😀b", "a😀"},
  };
  for (const LimitCase& c : table) {
    SCOPED_TRACE(c.given);
    // Emptied before the limit changes, so that the previous row's text is never cut by this row's
    // limit.
    field->SetTextWithoutNotify("");
    field->SetCharacterLimit(c.limit);
    field->SetText(c.given);
    EXPECT_EQ(field->text(), c.kept);
    EXPECT_EQ(label->text(), c.kept);
    EXPECT_EQ(hint->enabled(), std::string(c.kept).empty());
  }

  field->SetCharacterLimit(0);
  field->SetTextWithoutNotify("");
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });
  field->SetText("runner");
  field->SetText("runner");
  // Lowering the limit cuts the text already held and reports it, whereas the repeated "runner"
  // above reported nothing.
  field->SetCharacterLimit(3);
  EXPECT_EQ(changes, (std::vector<std::string>{"runner", "run"}));
}

TEST_F(Controls, AnInputFieldEndsItsEditWhenThePressGoesElsewhere) {
  GameObject* go = MakeRect("Name", canvas_->transform(), {100, 200, 300, 40});
  go->AddComponent<Image>();
  auto* field = go->AddComponent<InputField>();
  MakeImage("Elsewhere", canvas_->transform(), {500, 500, 50, 50});
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });

  Tap({200, 220});
  EXPECT_TRUE(field->isFocused());
  field->SetText("Ann");
  Tap({250, 220});
  EXPECT_TRUE(ended.empty()) << "pressing the focused field again keeps the edit going";
  Tap({520, 520});
  EXPECT_FALSE(field->isFocused());
  // The edit has already ended, so this call must not report a second time; the list keeps its one
  // "Ann".
  field->DeactivateInputField();
  EXPECT_EQ(ended, std::vector<std::string>{"Ann"});
}

}  // namespace
