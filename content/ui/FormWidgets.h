#pragma once
// Builders for forms: check boxes, one-line text fields (with caret, selection and an input
// method's composition shown) and a layout that stacks a group's shown children in columns.
#include <string>

#include "content/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace content::ui {

// A row that a press anywhere on ticks or unticks: a box at its left shows the mark while on,
// the label (a child text) follows.
engine::Toggle* CheckBox(engine::GameObject* parent, const std::string& name, Place place,
                         const std::string& label, int fontSize);
// A light box holding one line of text; the placeholder shows while it is empty.
engine::InputField* TextField(engine::GameObject* parent, const std::string& name, Place place,
                              const std::string& placeholder, int fontSize);

// A horizontal bar filled from the left up to its value (0..1 until changed), with a
// handle that a press or a drag moves; with interactive = false it only shows a value.
engine::Slider* SliderBar(engine::GameObject* parent, const std::string& name, Place place,
                          engine::Color fill, bool interactive = true);

// Places the group's shown children in cells of a grid, row by row from the top left, in
// their order (the cells' size and spacing in the group's units). Children shown or added
// later are placed in the same frame, before it is drawn.
class ColumnLayout : public engine::Behaviour {
 public:
  int columns = 1;
  engine::Vector2 cell{100, 40};
  engine::Vector2 spacing{0, 0};
  void LateUpdate() override;
};

}  // namespace content::ui
