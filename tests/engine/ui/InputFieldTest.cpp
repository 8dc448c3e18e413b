// The input field as a player types into it: through the frame's input events, the same path
// the window's SDL text events and the scenario runner take.
#include <gtest/gtest.h>

#include <functional>

#include "UITestSupport.h"
#include "engine/core/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

using engine::InputEvent;
using engine::InputField;
using engine::KeyCode;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Vector2;
using Kind = InputEvent::Kind;

// One thing the player does; each is queued and runs in a frame of its own.
using Step = std::function<void(engine::InputState&)>;

// The text is captured by value because steps are stored in tables and run later. The whole string
// travels in one event, so Type("ab") counts as one change, not two.
Step Type(std::string text) {
  return [text](engine::InputState& in) {
    InputEvent e{Kind::TextInput};
    e.text = text;
    in.Queue(e);
  };
}
// An uncommitted composition, with `caret` giving the position inside it. An empty text closes the
// composition, as sent after the commit in the composition test.
Step Compose(std::string text, int caret) {
  return [text, caret](engine::InputState& in) {
    InputEvent e{Kind::TextEditing};
    e.text = text;
    e.start = caret;
    in.Queue(e);
  };
}
// A key pressed and let go, with the modifiers held around it.
Step Key(KeyCode key, bool shift = false, bool control = false) {
  // The whole sequence is queued before a frame runs, and the modifiers go up again at its end.
  // Shift or control therefore applies just to the key queued between its own down and up events.
  return [=](engine::InputState& in) {
    auto put = [&](Kind k, KeyCode c) {
      InputEvent e{k};
      e.key = c;
      in.Queue(e);
    };
    if (shift) put(Kind::KeyDown, KeyCode::LeftShift);
    if (control) put(Kind::KeyDown, KeyCode::LeftControl);
    put(Kind::KeyDown, key);
    put(Kind::KeyUp, key);
    if (control) put(Kind::KeyUp, KeyCode::LeftControl);
    if (shift) put(Kind::KeyUp, KeyCode::LeftShift);
  };
}
// The first press acts too, so the key takes effect times + 1 times: Repeat(Backspace, 2) shortens
// "abcde" to "ab".
Step Repeat(KeyCode key, int times) {
  return [=](engine::InputState& in) {
    InputEvent down{Kind::KeyDown};
    down.key = key;
    in.Queue(down);
    for (int i = 0; i < times; ++i) {
      InputEvent r = down;
      r.repeat = true;
      in.Queue(r);
    }
    InputEvent up = down;
    up.kind = Kind::KeyUp;
    in.Queue(up);
  };
}

class Field : public uitest::UIFixture {
 protected:
  // Builds a fully wired field and gives it focus, so test bodies can start typing at once. Field
  // and label share their left edge at screen x 100, which lets positions be computed from the
  // estimated character widths.
  void SetUp() override {
    canvas_ = MakeCanvas("Canvas");
    GameObject* go = MakeRect("Field", canvas_->transform(), {100, 100, 100, 30});
    go->AddComponent<engine::Image>();
    field_ = go->AddComponent<InputField>();
    label_ = MakeRect("Text", go->transform(), {0, 0, 100, 30})->AddComponent<engine::Text>();
    label_->SetFontSize(20);  // the headless estimate: 10 px for ASCII, 20 for Chinese
    label_->SetAlignment(engine::TextAnchor::MiddleLeft);
    label_->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    hint_ = MakeRect("Placeholder", go->transform(), {0, 0, 100, 30})->AddComponent<engine::Text>();
    // These three are children of the label, so their positions are read relative to it. The 1x1
    // size is just a start; the field places and sizes them.
    caret_ = MakeImage("Caret", label_->transform(), {0, 0, 1, 1});
    selection_ = MakeImage("Selection", label_->transform(), {0, 0, 1, 1});
    underline_ = MakeImage("Underline", label_->transform(), {0, 0, 1, 1});
    field_->SetTextComponent(label_);
    field_->SetPlaceholder(hint_);
    field_->SetCaretGraphic(caret_);
    field_->SetSelectionGraphic(selection_);
    field_->SetCompositionGraphic(underline_);
    field_->onValueChanged.AddListener([this](std::string t) { changes_.push_back(t); });
    field_->onEndEdit.AddListener([this](std::string t) { ended_.push_back(t); });
    engine_.Step();
    Tap({150, 115});
    // A fatal failure in SetUp keeps the test body from running, which would otherwise type into a
    // field without focus.
    ASSERT_TRUE(field_->isFocused());
  }
  // Runs a frame after each step, so a later step meets the state the earlier one left behind.
  void Do(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      s(engine_.input());
      engine_.Step();
    }
  }
  // Returns position and size as set on the graphic, in label coordinates rather than screen ones:
  // x 0 here is x 100 for Press and Tap.
  static engine::RectTransform::Rect At(engine::Image* g) {
    auto* rt = static_cast<RectTransform*>(g->transform());
    return {rt->anchoredPosition().x, rt->anchoredPosition().y, rt->sizeDelta().x,
            rt->sizeDelta().y};
  }

  engine::Canvas* canvas_ = nullptr;
  InputField* field_ = nullptr;
  engine::Text* label_ = nullptr;
  engine::Text* hint_ = nullptr;
  engine::Image *caret_ = nullptr, *selection_ = nullptr, *underline_ = nullptr;
  std::vector<std::string> changes_, ended_;
};

struct EditCase {
  const char* name;
  std::vector<Step> steps;
  std::string text;
  // Both count UTF-8 bytes, so after "你" the caret is at 3. They are equal when nothing is
  // selected; with a selection the anchor is the end that stays put, as when shift and home move
  // the caret from 2 to 0 and leave the anchor at 2.
  size_t caret, anchor;
  size_t changes;  // how many times onValueChanged went off
};

TEST_F(Field, EditsAsThePlayerExpects) {
  // Replacing a selection is one change: "hello" with "lo" selected becomes "help!" in a single
  // report, two with the typing before it. Selecting, copying and moving the caret report nothing,
  // so cut and paste counts one typing, one cut and two pastes.
  const EditCase cases[] = {
      {"typing appends", {Type("ab"), Type("c")}, "abc", 3, 3, 2},
      {"backspace takes one whole character",
       {Type("你好"), Key(KeyCode::Backspace)},
       "你",
       3,
       3,
       2},
      {"an emoji is one character too", {Type("a😀"), Key(KeyCode::Backspace)}, "a", 1, 1, 2},
      {"a held backspace repeats", {Type("abcde"), Repeat(KeyCode::Backspace, 2)}, "ab", 2, 2, 4},
      {"typing goes in at the caret",
       {Type("ac"), Key(KeyCode::LeftArrow), Type("b")},
       "abc",
       2,
       2,
       2},
      {"delete takes what follows the caret",
       {Type("abc"), Key(KeyCode::Home), Key(KeyCode::Delete)},
       "bc",
       0,
       0,
       2},
      {"shift and the arrows select, typing replaces the selection",
       {Type("hello"), Key(KeyCode::LeftArrow, true), Key(KeyCode::LeftArrow, true), Type("p!")},
       "help!",
       5,
       5,
       2},
      {"an arrow without shift ends the selection at its side",
       {Type("abc"), Key(KeyCode::A, false, true), Key(KeyCode::LeftArrow)},
       "abc",
       0,
       0,
       1},
      {"shift and home select to the start",
       {Type("abc"), Key(KeyCode::LeftArrow), Key(KeyCode::Home, true)},
       "abc",
       0,
       2,
       1},
      {"backspace takes the selection",
       {Type("abcd"), Key(KeyCode::Home, true), Key(KeyCode::Backspace)},
       "",
       0,
       0,
       2},
      {"cut and paste",
       {Type("cut"), Key(KeyCode::A, false, true), Key(KeyCode::X, false, true),
        Key(KeyCode::V, false, true), Key(KeyCode::V, false, true)},
       "cutcut",
       6,
       6,
       4},
      {"copy leaves the text",
       {Type("ab"), Key(KeyCode::A, false, true), Key(KeyCode::C, false, true), Key(KeyCode::End),
        Key(KeyCode::V, false, true)},
       "abab",
       4,
       4,
       2},
      {"line breaks and tabs are dropped", {Type("a\nb\tc")}, "abc", 3, 3, 1},
      {"letters pressed as keys type nothing by themselves", {Key(KeyCode::A)}, "", 0, 0, 0},
      {"arrows stop at the ends",
       {Type("ab"), Key(KeyCode::RightArrow), Key(KeyCode::Home), Key(KeyCode::LeftArrow)},
       "ab",
       0,
       0,
       1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One focused field serves all the cases, so the text is emptied silently and the record
    // cleared before the next one starts.
    field_->SetTextWithoutNotify("");
    changes_.clear();
    Do(c.steps);
    EXPECT_EQ(field_->text(), c.text);
    EXPECT_EQ(field_->caretPosition(), c.caret);
    EXPECT_EQ(field_->selectionAnchor(), c.anchor);
    EXPECT_EQ(changes_.size(), c.changes);
    EXPECT_EQ(hint_->enabled(), c.text.empty());
  }
}

TEST_F(Field, TheLimitHoldsForTypingPastingAndCompositionsAlike) {
  field_->SetCharacterLimit(4);
  Do({Type("abcdef")});
  EXPECT_EQ(field_->text(), "abcd");
  // Two of the four characters are selected and will be replaced, so there is room for two of the
  // three typed.
  Do({Key(KeyCode::LeftArrow, true), Key(KeyCode::LeftArrow, true), Type("中文字")});
  EXPECT_EQ(field_->text(), "ab中文") << "a selection's room counts";
  // Backspace leaves "ab中", with room for one unit. The pending "zi" uses none of it, so "字" still
  // fits on commit, while the emoji would need two.
  Do({Key(KeyCode::Backspace), Compose("zi", 2), Type("字😀")});
  EXPECT_EQ(field_->text(), "ab中字") << "a character beyond the basic plane takes two of four";
}

TEST_F(Field, AnInputMethodsCompositionShowsAtTheCaretUntilItIsCommitted) {
  // Puts the caret between the two letters, so that the composition has text on both sides.
  Do({Type("ab"), Key(KeyCode::LeftArrow)});
  changes_.clear();
  Do({Compose("zhong", 5)});
  EXPECT_EQ(field_->text(), "ab") << "a composition is not the text yet";
  EXPECT_EQ(field_->composition(), "zhong");
  EXPECT_EQ(label_->text(), "azhongb");
  EXPECT_TRUE(underline_->enabled());
  // Under the composition: x from 10 to 60 in the estimate's widths.
  EXPECT_FLOAT_EQ(At(underline_).x, 10);
  EXPECT_FLOAT_EQ(At(underline_).width, 50);
  // The composition starts after "a" at 10 and is five letters of 10 wide, so a caret behind its
  // last letter is centred on 60.
  EXPECT_FLOAT_EQ(At(caret_).x + At(caret_).width / 2, 60) << "the caret at the composition's";

  Do({Key(KeyCode::Backspace), Key(KeyCode::Home)});
  EXPECT_EQ(field_->text(), "ab") << "while composing, the keys belong to the input method";
  EXPECT_TRUE(changes_.empty());

  // The input method's closing sequence: the last candidate, the committed text, then an empty
  // composition. Only the commit changes the text, hence the single report below.
  Do({Compose("中", 1), Type("中"), Compose("", 0)});
  EXPECT_EQ(field_->text(), "a中b");
  // One byte for "a" and three for "中".
  EXPECT_EQ(field_->caretPosition(), 4u);
  EXPECT_EQ(field_->composition(), "");
  EXPECT_FALSE(underline_->enabled());
  EXPECT_EQ(changes_, std::vector<std::string>{"a中b"});

  Do({Key(KeyCode::A, false, true), Compose("x", 1)});
  EXPECT_EQ(field_->text(), "") << "a composition takes the selection's place";
  EXPECT_EQ(label_->text(), "x");
  EXPECT_FALSE(hint_->enabled()) << "nor does the placeholder show under a composition";

  // Nothing lies at this point, so the press just takes the focus away. The text that the
  // composition replaced does not come back with it.
  Tap({600, 500});
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(field_->composition(), "") << "leaving the field drops what was not committed";
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(hint_->enabled());
}

TEST_F(Field, ALongTextScrollsToKeepTheCaretInViewAndTheGraphicsFollow) {
  // Fifteen characters of 10 px in a field of 100.
  Do({Type("abcdefghijklmno")});
  // The label holds just the visible part: the 150 px of text exceed the field by 50, so the first
  // five characters are scrolled out. The field's own text stays complete.
  EXPECT_EQ(label_->text(), "fghijklmno");
  EXPECT_FLOAT_EQ(At(caret_).x + At(caret_).width / 2, 100);
  Do({Key(KeyCode::Home)});
  EXPECT_EQ(label_->text(), "abcdefghij");
  EXPECT_FLOAT_EQ(At(caret_).x + At(caret_).width / 2, 0);
  EXPECT_FALSE(selection_->enabled());

  Do({Key(KeyCode::RightArrow, true), Key(KeyCode::RightArrow, true),
      Key(KeyCode::RightArrow, true)});
  EXPECT_EQ(field_->selectedText(), "abc");
  EXPECT_TRUE(selection_->enabled());
  EXPECT_FALSE(caret_->enabled()) << "a selection shows instead of the caret";
  EXPECT_FLOAT_EQ(At(selection_).x, 0);
  EXPECT_FLOAT_EQ(At(selection_).width, 30);

  // End drops the selection and goes behind the last letter. With "o" deleted 14 characters
  // remain, and the view moves back by one to show the last ten instead of leaving a gap.
  Do({Key(KeyCode::End), Key(KeyCode::Backspace)});
  EXPECT_EQ(label_->text(), "efghijklmn") << "deleting at the end brings the start back";

  // Leaving the field shows its start and hides the caret.
  Tap({600, 500});
  EXPECT_EQ(label_->text(), "abcdefghij");
  EXPECT_FALSE(caret_->enabled());
  EXPECT_EQ(field_->text(), "abcdefghijklmn");
}

TEST_F(Field, APressPlacesTheCaretADragSelectsAndADoublePressSelectsAll) {
  Do({Type("abcdefgh")});
  engine_.RunFrames(30);  // long enough after the press that focused the field
  // The text starts at x = 100 on the screen; 10 px a character.
  Press({133, 115});
  EXPECT_EQ(field_->caretPosition(), 3u);
  EXPECT_EQ(field_->selectionAnchor(), 3u);
  Move({172, 115});
  Release({172, 115});
  EXPECT_EQ(field_->selectedText(), "defg");
  EXPECT_TRUE(field_->isFocused());

  // Waits again so that the next press starts afresh; the two presses after it follow each other
  // without a pause and count as a double press.
  engine_.RunFrames(30);
  Press({118, 115});
  // 18 px is nearer to the boundary at 20 than to the one at 10, so the caret goes behind the
  // second letter.
  EXPECT_EQ(field_->caretPosition(), 2u);
  Release({118, 115});
  Press({118, 115});
  Release({118, 115});
  EXPECT_EQ(field_->selectedText(), "abcdefgh");
}

TEST_F(Field, OnlyTheFocusedFieldAsksForTypedTextAndReturnEndsTheEdit) {
  engine::InputState& in = engine_.input();
  EXPECT_TRUE(in.textInputRequested());
  EXPECT_EQ(in.textInputOwner(), field_);
  // The area handed to the input system is the field's rectangle on the screen.
  EXPECT_EQ(in.textInputArea(), (engine::TextInputArea{100, 100, 100, 30}));

  GameObject* other = MakeRect("Other", canvas_->transform(), {100, 300, 100, 30});
  other->AddComponent<engine::Image>();
  auto* second = other->AddComponent<InputField>();
  engine_.Step();
  Tap({150, 315});
  EXPECT_TRUE(second->isFocused());
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(in.textInputOwner(), second);
  Do({Type("x")});
  EXPECT_EQ(second->text(), "x");
  EXPECT_EQ(field_->text(), "") << "typed text goes to the focused field only";

  Do({Key(KeyCode::Return)});
  EXPECT_FALSE(second->isFocused());
  EXPECT_FALSE(in.textInputRequested());
  // With no field focused, typed text is dropped, so the field that was edited last keeps its "x".
  Do({Type("y")});
  EXPECT_EQ(second->text(), "x");

  Tap({150, 315});
  // Focused again by the tap, the field must give up the text input as soon as its object is
  // deactivated: no frame runs before the check.
  other->SetActive(false);
  EXPECT_FALSE(in.textInputRequested()) << "a field going away lets the text input go";
}

}  // namespace
