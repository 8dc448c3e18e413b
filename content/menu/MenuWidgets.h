#pragma once
// What the menu's screens need beyond the shared widgets: placement by a rectangle's centre,
// invisible groups, stock bars and the panel switches buttons call.
#include <string>

#include "content/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"

namespace content::menu {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace anchor {
inline constexpr Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};
inline constexpr Vector2 kLeft{0, 0.5f}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr Vector2 kBottom{0.5f, 0};
}  // namespace anchor

namespace colour {
inline constexpr Color kText{1, 1, 1, 1};
inline constexpr Color kDark{0.08f, 0.06f, 0.05f, 0.78f};
inline constexpr Color kDim{0, 0, 0, 0.6f};
inline constexpr Color kButton{0.18f, 0.45f, 0.78f, 1};
inline constexpr Color kOrange{0.86f, 0.52f, 0.12f, 1};
inline constexpr Color kPlay{0.2f, 0.68f, 0.3f, 1};
inline constexpr Color kGold{1, 0.86f, 0.3f, 1};
inline constexpr Color kRed{0.78f, 0.24f, 0.2f, 1};
inline constexpr Color kBarBack{0.22f, 0.2f, 0.2f, 1};
inline constexpr Color kBarFill{0.3f, 0.85f, 0.95f, 1};
}  // namespace colour

// A rectangle of that size whose centre lies at `centre` from the anchor point.
ui::Place Centred(Vector2 anchor, Vector2 centre, Vector2 size);
// An invisible container that fills its parent and takes no presses.
GameObject* Group(GameObject* parent, const std::string& name);
// A bar filled from the left (empty at first); returns the fill, named `name`, drawn over its
// background "<name>Back".
engine::Image* Bar(GameObject* parent, const std::string& name, ui::Place place);
// A scroll bar that shows a fraction by its handle's size; it is not meant to be dragged.
engine::Scrollbar* SizeBar(GameObject* parent, const std::string& name, ui::Place place);
// Clicking the button shows or hides the panel.
void Shows(engine::Button* button, GameObject* panel);
void Hides(engine::Button* button, GameObject* panel);
void Calls(engine::Button* button, engine::Behaviour* target, const char* operation);

}  // namespace content::menu
