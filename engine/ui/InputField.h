#pragma once
// Input fields: a line of text set by code or the scenario runner (keys are not read yet), focused
// by a click, with its change and end-of-edit events. Pointer calls come from the event system
// after input each frame; main thread. Text beyond the character limit is cut.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// An editable line of text. A click focuses it; losing the selection (a press elsewhere) or
// DeactivateInputField ends the edit and raises onEndEdit; being disabled only drops the focus.
// Keys are not read yet: text comes from code or from the scenario runner.
class InputField : public Selectable {
 public:
  InputField() = default;
  InputField(const InputField&) = default;

  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit, then shown; onValueChanged when that changed the text.
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
  // At most this many UTF-16 code units (what the platform keyboards count); 0: no limit.
  // Lowering it cuts the current text.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  // Shows the text.
  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* t);
  // Enabled only while the text is empty.
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* g);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& data) override;
  void OnDeselect() override;

 private:
  void Set(const std::string& text, bool notify);
  void UpdateLabel();
  std::string text_;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
};

namespace ui {
// The longest prefix of UTF-8 text that holds at most limit UTF-16 code units, never splitting
// a character.
std::string TruncateToUtf16Units(const std::string& text, size_t limit);
}  // namespace ui

}  // namespace engine
