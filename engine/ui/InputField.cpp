#include "engine/ui/InputField.h"

#include <algorithm>

namespace engine {

namespace ui {

std::string TruncateToUtf16Units(const std::string& text, size_t limit) {
  size_t units = 0;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    size_t need = bytes == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
    if (units + need > limit) break;
    units += need;
    i = std::min(text.size(), i + bytes);
  }
  return text.substr(0, i);
}

}  // namespace ui

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  Set(text_, true);
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  UpdateLabel();
}

void InputField::Set(const std::string& text, bool notify) {
  std::string next = characterLimit_ > 0
                         ? ui::TruncateToUtf16Units(text, static_cast<size_t>(characterLimit_))
                         : text;
  if (next == text_) return;
  text_ = std::move(next);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent_.get()) t->SetText(text_);
  if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnEnable() { UpdateLabel(); }

// Going away drops the focus without onEndEdit: its listeners may belong to a scene that is
// being torn down. A press elsewhere ends the edit properly before a panel closes.
void InputField::OnDisable() {
  Selectable::OnDisable();
  focused_ = false;
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnDeselect() { DeactivateInputField(); }

}  // namespace engine
