/*
 * Edits one line of UTF-8 text: while focused, Update takes the frame's text events and Apply
 * turns them into insertions, deletions, caret moves or a pending composition. Edits end in
 * Changed, which runs Layout to choose the slice of text that fits and then, if asked, tells the
 * listeners. PlaceGraphics afterwards puts the caret, selection and composition marks over that
 * slice, so it depends on Layout having run. Caret, anchor and scroll are byte offsets kept on
 * character starts, whereas the character limit counts UTF-16 units.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace ui {

namespace {

// Expects the first byte of a character: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4.
size_t Utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

LineMeasure& Measure() {
  static LineMeasure m;
  return m;
}

}  // namespace

// Stops before the first character that would pass the limit, so a surrogate pair is never halved:
// with limit 2, a letter followed by an emoji needs 1 + 2 units and only the letter stays.
std::string TruncateToUtf16Units(const std::string& text, size_t limit) {
  size_t units = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t bytes = Utf8Length(static_cast<unsigned char>(text[i]));
    size_t need = bytes == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
    if (units + need > limit) break;
    units += need;
    i = std::min(text.size(), i + bytes);
  }
  return text.substr(0, i);
}

void SetLineMeasure(LineMeasure measure) { Measure() = std::move(measure); }

// Without an installed measure the width is an estimate, half the pixel size for ASCII and the
// full size for other characters: "aé" at 20 pixels gives 10 + 20 = 30.
float MeasureLine(const std::string& utf8, const Text& style, float pixelSize) {
  if (Measure()) return Measure()(utf8, style, pixelSize);
  float width = 0;
  for (size_t i = 0; i < utf8.size(); i += Utf8Length(static_cast<unsigned char>(utf8[i])))
    width += static_cast<unsigned char>(utf8[i]) < 0x80 ? pixelSize * 0.5f : pixelSize;
  return width;
}

}  // namespace ui

namespace {

bool IsContinuation(const std::string& s, size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}
// Moves at least one byte unless already at the end, where it returns the size; loops using it
// must test for the end themselves.
size_t Next(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (IsContinuation(s, i)) ++i;
  return i;
}
size_t Prev(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && IsContinuation(s, i)) --i;
  return i;
}
// Pulls an offset past the end back to the size, and one inside a character back to its first
// byte.
size_t Boundary(const std::string& s, size_t i) {
  i = std::min(i, s.size());
  while (i > 0 && IsContinuation(s, i)) --i;
  return i;
}
size_t Utf16Units(const std::string& s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size(); i = Next(s, i))
    units += (static_cast<unsigned char>(s[i]) >= 0xF0) ? 2 : 1;
  return units;
}
// Byte offset of the n-th character.
size_t CharacterOffset(const std::string& s, int n) {
  size_t i = 0;
  for (int k = 0; k < n && i < s.size(); ++k) i = Next(s, i);
  return i;
}
// A single line keeps no line breaks, tabs or other control characters.
std::string Printable(const std::string& typed) {
  std::string out;
  for (char ch : typed) {
    // Compared as unsigned, bytes from 0x80 up pass the test and multi-byte characters stay whole.
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) out += ch;
  }
  return out;
}

bool ShiftHeld() { return Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift); }

InputState* TheInput() {
  Engine* e = Engine::current();
  return e ? &e->input() : nullptr;
}

// Lower-left corner and size in the parent's rectangle, written only when they change.
void PlaceAt(Graphic* g, float x, float y, float w, float h) {
  auto* rt = dynamic_cast<RectTransform*>(g->transform());
  if (!rt) return;
  if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(0, 0))
    rt->SetAnchors({0, 0}, {0, 0});
  if (rt->pivot() != Vector2(0, 0)) rt->SetPivot({0, 0});
  if (rt->anchoredPosition() != Vector2(x, y)) rt->SetAnchoredPosition({x, y});
  if (rt->sizeDelta() != Vector2(w, h)) rt->SetSizeDelta({w, h});
}

void Show(const Ref<Graphic>& g, bool on) {
  if (Graphic* graphic = g.get(); graphic && graphic->enabled() != on) graphic->SetEnabled(on);
}

// The caret is shown this long, then hidden this long, a cycle of 1.06 seconds.
constexpr double kBlinkSeconds = 0.53;

}  // namespace

// Focus, scroll and composition are not taken over, so a copy does not join an edit in progress;
// its caret starts at the end of the text.
InputField::InputField(const InputField& other)
    : Selectable(other),
      DragHandler(other),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      text_(other.text_),
      characterLimit_(other.characterLimit_),
      textComponent_(other.textComponent_),
      placeholder_(other.placeholder_),
      caretGraphic_(other.caretGraphic_),
      selectionGraphic_(other.selectionGraphic_),
      compositionGraphic_(other.compositionGraphic_),
      caret_(other.text_.size()),
      anchor_(other.text_.size()) {}

void InputField::SetCharacterLimit(int limit) {
  // Zero means no limit, and negative values become zero. Setting the text again cuts what is
  // already there, telling listeners only if something was cut.
  characterLimit_ = std::max(0, limit);
  Set(text_, true);
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  Changed(false);
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  Changed(false);
}

// Drops any composition. Text that stays the same after truncation keeps the caret and notifies
// nobody, even with notify set; different text moves the caret to the end.
void InputField::Set(const std::string& text, bool notify) {
  std::string next = characterLimit_ > 0
                         ? ui::TruncateToUtf16Units(text, static_cast<size_t>(characterLimit_))
                         : text;
  composition_.clear();
  if (next == text_) {
    caret_ = std::min(caret_, text_.size());
    anchor_ = std::min(anchor_, text_.size());
    Changed(false);
    return;
  }
  text_ = std::move(next);
  caret_ = anchor_ = text_.size();
  scroll_ = 0;
  Changed(notify);
}

// Restarting the blink keeps the caret visible just after an edit or a move. Listeners are called
// last, so they find the new text already laid out.
void InputField::Changed(bool notify) {
  layoutDirty_ = true;
  blinkFrom_ = Time::unscaledTime();
  Layout();
  if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::selectedText() const {
  // The caret may be on either side of the anchor, as after shift and left arrow, so the ends are
  // sorted first.
  size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  return text_.substr(a, b - a);
}

void InputField::SetCaret(size_t position, bool extendSelection) {
  caret_ = Boundary(text_, position);
  if (!extendSelection) anchor_ = caret_;
  Changed(false);
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
  Changed(false);
}

// Changes only the text and the offsets; the caller must call Changed afterwards.
void InputField::DeleteSelection() {
  if (caret_ == anchor_) return;
  size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  text_.erase(a, b - a);
  caret_ = anchor_ = a;
}

// Replaces the selection, whose units count as free room. With limit 5 and "ell" selected in
// "hello", 2 units are kept and 3 are free, so "abcd" goes in as "abc" and gives "habco".
void InputField::Insert(const std::string& typed) {
  std::string add = Printable(typed);
  size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  if (characterLimit_ > 0) {
    size_t kept = Utf16Units(text_) - Utf16Units(text_.substr(a, b - a));
    size_t room = static_cast<size_t>(characterLimit_) > kept
                      ? static_cast<size_t>(characterLimit_) - kept
                      : 0;
    add = ui::TruncateToUtf16Units(add, room);
  }
  // With a selection, an empty insertion still goes on and deletes it.
  if (add.empty() && a == b) return;
  std::string before = text_;
  text_.replace(a, b - a, add);
  caret_ = anchor_ = a + add.size();
  Changed(text_ != before);
}

// With nothing selected, the anchor steps back one character to make a selection, so both cases
// share the same deletion.
void InputField::Backspace() {
  if (caret_ == anchor_) {
    if (caret_ == 0) return;
    anchor_ = Prev(text_, caret_);
  }
  DeleteSelection();
  Changed(true);
}

void InputField::DeleteForward() {
  if (caret_ == anchor_) {
    if (caret_ >= text_.size()) return;
    anchor_ = Next(text_, caret_);
  }
  DeleteSelection();
  Changed(true);
}

void InputField::MoveCaret(int characters, bool extendSelection) {
  // Without shift, a selection collapses to the end the arrow points at.
  if (!extendSelection && caret_ != anchor_) {
    caret_ = characters < 0 ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
    anchor_ = caret_;
    Changed(false);
    return;
  }
  for (int i = 0; i < characters; ++i) caret_ = Next(text_, caret_);
  for (int i = 0; i > characters; --i) caret_ = Prev(text_, caret_);
  if (!extendSelection) anchor_ = caret_;
  Changed(false);
}

// The composition stays out of text_ until Commit; Layout only splices it in for display. An empty
// text cancels it.
void InputField::Compose(const TextEvent& e) {
  if (e.text.empty()) {
    if (composition_.empty()) return;
    composition_.clear();
    Changed(false);
    return;
  }
  // A composition takes the selection's place, as the first typed character would.
  if (composition_.empty() && caret_ != anchor_) {
    DeleteSelection();
    // Listeners are told here because the deletion altered the real text; the composition itself
    // is not reported.
    Changed(true);
  }
  composition_ = e.text;
  // The event counts its caret in characters, while Layout adds it to byte offsets.
  compositionCaret_ = CharacterOffset(composition_, e.caret);
  Changed(false);
}

void InputField::Commit(const std::string& typed) {
  composition_.clear();
  Insert(typed);
  // Insert returns early when there is nothing to insert, yet the cleared composition must still
  // disappear from the display.
  Changed(false);
}

void InputField::Apply(const TextEvent& e) {
  switch (e.kind) {
    case TextEvent::Kind::Text:
      Commit(e.text);
      return;
    case TextEvent::Kind::Composition:
      Compose(e);
      return;
    case TextEvent::Kind::Key:
      break;
  }
  // While an input method composes, the keys are its own.
  if (!composition_.empty()) return;
  if (e.control) {
    switch (e.key) {
      case KeyCode::A:
        SelectAll();
        break;
      case KeyCode::C:
        if (caret_ != anchor_) Clipboard::SetText(selectedText());
        break;
      case KeyCode::X:
        if (caret_ != anchor_) {
          Clipboard::SetText(selectedText());
          DeleteSelection();
          Changed(true);
        }
        break;
      case KeyCode::V:
        // Pasting goes through Insert, so line breaks are dropped and the limit holds.
        Insert(Clipboard::GetText());
        break;
      default:
        break;
    }
    // With control held, keys outside the shortcuts above do nothing, arrows and Backspace
    // included.
    return;
  }
  switch (e.key) {
    case KeyCode::Backspace:
      Backspace();
      break;
    case KeyCode::Delete:
      DeleteForward();
      break;
    case KeyCode::LeftArrow:
      MoveCaret(-1, e.shift);
      break;
    case KeyCode::RightArrow:
      MoveCaret(1, e.shift);
      break;
    case KeyCode::Home:
      SetCaret(0, e.shift);
      break;
    case KeyCode::End:
      SetCaret(text_.size(), e.shift);
      break;
    case KeyCode::Return:
      DeactivateInputField();
      break;
    default:
      break;
  }
}

// Does nothing on an inactive or non-interactable field. When already focused it leaves the caret
// and selection alone, which lets the click after a press or drag call it again without losing
// them.
void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  if (!focused_) {
    focused_ = true;
    caret_ = anchor_ = text_.size();
    Changed(false);
  }
  // Selected, a press elsewhere ends the edit, and another field's edit ends now.
  if (EventSystem* es = EventSystem::current();
      es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
}

// The early return makes onEndEdit fire once per edit, even if a deselect follows Return. An
// unfinished composition is discarded, not committed.
void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  composition_.clear();
  anchor_ = caret_;
  scroll_ = 0;
  if (InputState* in = TheInput()) in->ReleaseTextInput(this);
  Changed(false);
  // Update returns at once without focus, so the caret and marks must be hidden here.
  PlaceGraphics();
  onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
  Changed(false);
  PlaceGraphics();
}

// Going away drops the focus without onEndEdit: its listeners may belong to a scene that is
// being torn down. A press elsewhere ends the edit properly before a panel closes.
void InputField::OnDisable() {
  Selectable::OnDisable();
  focused_ = false;
  composition_.clear();
  if (InputState* in = TheInput()) in->ReleaseTextInput(this);
  PlaceGraphics();
}

void InputField::Update() {
  if (!focused_) return;
  InputState* in = TheInput();
  if (!in) return;
  // Tells, after a listener has run, whether this field was destroyed by it; members must not be
  // touched before that check.
  Ref<InputField> alive(this);
  // Listeners of onValueChanged may close the field: each event checks it is still editing.
  const std::vector<TextEvent> events = in->textEvents();
  for (const TextEvent& e : events) {
    if (!alive || !focused_ || !isActiveAndEnabled()) return;
    Apply(e);
  }
  // The last event may have ended the edit, and going on would request again the text input that
  // was just released.
  if (!alive || !focused_) return;
  ui::Rect r;
  if (auto* rt = dynamic_cast<RectTransform*>(transform())) r = ui::ScreenRect(rt);
  in->RequestTextInput(this, {r.x, r.y, r.width, r.height});
  // The screen may have changed size under the text.
  if (const Text* t = textComponent_.get()) {
    Text::Layout layout = t->LayoutIn(ui::PlacementOf(t->transform()));
    // laidOut_ holds the width and pixel size Layout last used; a difference in either calls for a
    // new slice.
    if (Vector2(layout.rect.width, layout.pixelSize) != laidOut_) layoutDirty_ = true;
  }
  if (layoutDirty_) Layout();
  PlaceGraphics();
}

void InputField::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (data.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable())
    return;
  // Read before activation sets the flag, so shift extends a selection only within an edit already
  // under way, not from the caret that activation puts at the end.
  bool wasFocused = focused_;
  ActivateInputField();
  // The composition is displayed at caret_, so a press must not move it.
  if (!composition_.empty()) return;
  if (data.clickCount >= 2)
    SelectAll();
  else
    SetCaret(CaretAt(data.position), wasFocused && ShiftHeld());
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnInitializePotentialDrag(PointerEventData& data) {
  // Selecting follows the pointer from its first movement, without waiting for the event system's
  // drag threshold.
  data.useDragThreshold = false;
}

void InputField::OnDrag(PointerEventData& data) {
  if (!focused_ || !composition_.empty()) return;
  // The anchor stays where the press put it, so the selection runs from there to the pointer.
  SetCaret(CaretAt(data.position), true);
}

// The text offset nearest to a screen point on the line, by the widths of what is shown.
size_t InputField::CaretAt(Vector2 screen) const {
  const Text* t = textComponent_.get();
  if (!t) return text_.size();
  ui::RectPlacement p = ui::PlacementOf(t->transform());
  Text::Layout layout = t->LayoutIn(p);
  float full = ui::MeasureLine(shown_, *t, layout.pixelSize);
  float x = screen.x - layout.rect.x - (layout.rect.width - full) * layout.anchor.x;
  size_t best = 0;
  float bestDistance = std::fabs(x);
  // Compares the end of each character with x and keeps the nearest: with characters 10 wide and x
  // at 14, the distances are 14, 4 and 6, so the caret goes after the first.
  for (size_t i = Next(shown_, 0); i <= shown_.size() && !shown_.empty(); i = Next(shown_, i)) {
    float w = ui::MeasureLine(shown_.substr(0, i), *t, layout.pixelSize);
    if (std::fabs(x - w) < bestDistance) {
      bestDistance = std::fabs(x - w);
      best = i;
    }
    // Next stays at the size once there, so the loop condition alone would never end it.
    if (i == shown_.size()) break;
  }
  return std::min(text_.size(), scroll_ + best);
}

void InputField::Layout() {
  layoutDirty_ = false;
  const bool composing = !composition_.empty();
  // With text "ab", caret 1 and composition "xy" this is "axyb"; a composition caret of 1 then
  // puts the shown caret at 2.
  const std::string whole =
      composing ? text_.substr(0, caret_) + composition_ + text_.substr(caret_) : text_;
  const size_t caret = composing ? caret_ + compositionCaret_ : caret_;
  if (Graphic* p = placeholder_.get()) p->SetEnabled(whole.empty());
  Text* t = textComponent_.get();
  if (!t) {
    shown_ = whole;
    scroll_ = 0;
    return;
  }
  Text::Layout layout = t->LayoutIn(ui::PlacementOf(t->transform()));
  const float width = layout.rect.width;
  laidOut_ = {width, layout.pixelSize};
  auto measure = [&](size_t a, size_t b) {
    return ui::MeasureLine(whole.substr(a, b - a), *t, layout.pixelSize);
  };
  // Without focus the line shows from its start. With it the old scroll is kept, moved to a
  // character start because the text may have changed under it.
  scroll_ = Boundary(whole, focused_ ? scroll_ : 0);
  if (focused_) {
    if (caret < scroll_) scroll_ = caret;
    while (scroll_ < caret && measure(scroll_, caret) > width) scroll_ = Next(whole, scroll_);
    // Scrolls back while the whole tail still fits, so deleting at the end brings hidden text in
    // from the left instead of leaving a gap.
    while (scroll_ > 0 && measure(Prev(whole, scroll_), whole.size()) <= width)
      scroll_ = Prev(whole, scroll_);
  }
  size_t end = scroll_;
  while (end < whole.size() && measure(scroll_, Next(whole, end)) <= width) end = Next(whole, end);
  if (focused_ && end < caret) end = caret;  // one character wider than the whole field
  shown_ = whole.substr(scroll_, end - scroll_);
  t->SetText(shown_);
}

bool InputField::ShowCaret() const {
  if (!focused_) return false;
  double t = Time::unscaledTime() - blinkFrom_;
  // At 1.2 seconds the remainder is 0.14, below 0.53, so the caret shows; at 0.7 it is hidden.
  return std::fmod(std::max(0.0, t), 2 * kBlinkSeconds) < kBlinkSeconds;
}

void InputField::PlaceGraphics() {
  const bool composing = !composition_.empty();
  const bool selecting = focused_ && !composing && caret_ != anchor_;
  Text* t = textComponent_.get();
  if (!t || !focused_) {
    Show(caretGraphic_, false);
    Show(selectionGraphic_, false);
    Show(compositionGraphic_, false);
    return;
  }
  ui::RectPlacement p = ui::PlacementOf(t->transform());
  Text::Layout layout = t->LayoutIn(p);
  // Widths are measured in screen pixels and divided by the scale to get the text's own units; the
  // floor avoids dividing by zero.
  const float sx = std::max(1e-6f, std::fabs(p.scale.x)),
              sy = std::max(1e-6f, std::fabs(p.scale.y));
  const float full = ui::MeasureLine(shown_, *t, layout.pixelSize);
  const float left = (layout.rect.width - full) * layout.anchor.x;
  const size_t shownEnd = scroll_ + shown_.size();
  // x in the text's own units of an offset into the text with the composition in it.
  auto xOf = [&](size_t whole) {
    // Offsets outside the visible slice are held at its edges: with bytes 3 to 8 shown, a
    // selection from 1 to 5 is drawn from 3 to 5.
    size_t at = std::clamp(whole, scroll_, shownEnd) - scroll_;
    return (left + ui::MeasureLine(shown_.substr(0, at), *t, layout.pixelSize)) / sx;
  };
  const float size = static_cast<float>(t->fontSize());
  // The anchor shares out the spare height: a font size of 20 in a height of 30 with anchor 0.5
  // puts the bottom at 5.
  const float lineBottom = (p.size.y - size) * layout.anchor.y;
  const size_t caret = composing ? caret_ + compositionCaret_ : caret_;

  if (Graphic* g = caretGraphic_.get()) {
    // Two screen pixels at any scale, centred on the offset; at scale 2 this is 1 unit.
    float w = 2 / sx;
    PlaceAt(g, xOf(caret) - w / 2, lineBottom, w, size);
  }
  Show(caretGraphic_, ShowCaret() && !selecting);
  if (Graphic* g = selectionGraphic_.get(); g && selecting) {
    float x0 = xOf(std::min(caret_, anchor_)), x1 = xOf(std::max(caret_, anchor_));
    PlaceAt(g, x0, lineBottom, x1 - x0, size);
  }
  Show(selectionGraphic_, selecting);
  if (Graphic* g = compositionGraphic_.get(); g && composing) {
    // Layout spliced the composition in at caret_, so its bytes begin there and the underline
    // spans its length.
    float x0 = xOf(caret_), x1 = xOf(caret_ + composition_.size());
    PlaceAt(g, x0, lineBottom - 2 / sy, x1 - x0, 2 / sy);
  }
  Show(compositionGraphic_, composing);
}

}  // namespace engine
