#pragma once
// The feedback form of the menu and its thanks panel, both hidden on the menu's canvas, and the
// home panel's button that opens the form. The form's object ("FeedbackWindow") carries the
// SendEmail that the host answers by name.
#include "engine/core/GameObject.h"

class Menu;

namespace content {

struct FeedbackPanels {
  engine::GameObject* form = nullptr;
  engine::GameObject* thanks = nullptr;
};

FeedbackPanels BuildFeedback(engine::GameObject* canvas, engine::GameObject* home, Menu* menu);

}  // namespace content
