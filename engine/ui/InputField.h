#pragma once
// An editable line of text, as a player expects one: a press focuses it and puts the caret
// there (a drag or shift-press selects, a double press selects all); typed text replaces the
// selection; an input method's composition (Chinese typed through an IME) shows underlined at
// the caret until it is committed; backspace, delete, the arrows (with shift), home and end,
// and control with A, C, X, V edit as usual; return ends the edit.
//
// Runs in the update step of the frame, reading the frame's typed text (InputState's text
// events) while focused, and asks the window for text input while it has the focus. A text
// longer than the field scrolls to keep the caret in view. Nothing here fails: text beyond the
// character limit is cut, control characters are dropped.
#include <functional>
#include <string>

#include "engine/core/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class InputField : public Selectable, public DragHandler {
 public:
  InputField() = default;
  InputField(const InputField& other);

  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit, then shown; onValueChanged when that changed the text. The caret
  // goes to the end.
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
  // At most this many UTF-16 code units (what the platform keyboards count); 0: no limit.
  // Lowering it cuts the current text.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  // Shows the text (the part of it that fits, while it is longer than the field).
  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t);
  // Enabled only while the text is empty and nothing is being composed.
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g);
  // Optional graphics the field places over its text component (children of its object,
  // anchored at its lower left): the blinking caret, the selection's highlight and the line
  // under a composition. Each is hidden while it has nothing to show.
  void SetCaretGraphic(Graphic* g) { caretGraphic_ = g; }
  void SetSelectionGraphic(Graphic* g) { selectionGraphic_ = g; }
  void SetCompositionGraphic(Graphic* g) { compositionGraphic_ = g; }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // The caret and the selection's other end, as byte offsets into text() (always at the start
  // of a character); equal when nothing is selected.
  size_t caretPosition() const { return caret_; }
  size_t selectionAnchor() const { return anchor_; }
  std::string selectedText() const;
  void SetCaret(size_t position, bool extendSelection = false);
  void SelectAll();
  // What an input method is composing at the caret; not part of text() until committed.
  const std::string& composition() const { return composition_; }
  // What the text component shows: the visible part of the text with the composition in it.
  const std::string& shownText() const { return shown_; }

  // Editing as the keys do it; each raises onValueChanged when the text changed.
  void Insert(const std::string& typed);
  void Backspace();
  void DeleteForward();
  void MoveCaret(int characters, bool extendSelection);
  // Applies one typed-text event (what Update does with each of the frame's).
  void Apply(const TextEvent& event);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;
  void OnDeselect() override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Set(const std::string& text, bool notify);
  void Changed(bool notify);
  void DeleteSelection();
  void Compose(const TextEvent& event);
  void Commit(const std::string& typed);
  size_t CaretAt(Vector2 screen) const;
  void Layout();
  void PlaceGraphics();
  bool ShowCaret() const;

  std::string text_;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  Ref<Graphic> caretGraphic_, selectionGraphic_, compositionGraphic_;
  bool focused_ = false;
  size_t caret_ = 0, anchor_ = 0;
  std::string composition_;
  size_t compositionCaret_ = 0;  // bytes into composition_
  // What the label shows: shown_ is the visible part of the text with the composition in it,
  // starting at byte scroll_ of that whole.
  std::string shown_;
  size_t scroll_ = 0;
  double blinkFrom_ = 0;
  bool layoutDirty_ = true;
  Vector2 laidOut_{-1, -1};  // the text's width and pixel size at the last layout
};

namespace ui {
// The longest prefix of UTF-8 text that holds at most limit UTF-16 code units, never splitting
// a character.
std::string TruncateToUtf16Units(const std::string& text, size_t limit);

// Width in pixels of one line of text as the renderer draws it in that text's font and style
// at that pixel size. The window's renderer installs its measure; without one (headless) an
// estimate stands in: half the pixel size for ASCII, the whole size for other characters.
using LineMeasure =
    std::function<float(const std::string& utf8, const Text& style, float pixelSize)>;
void SetLineMeasure(LineMeasure measure);
float MeasureLine(const std::string& utf8, const Text& style, float pixelSize);
}  // namespace ui

}  // namespace engine
