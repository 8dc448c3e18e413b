#pragma once
// The shell's pieces on the menu: a settings drawer at the right edge (the music switch and
// volume, the host-configured more-games, policy and account buttons, the customer-service
// mail), the combined more-games-and-mail block of the home panel, the periodic tip and the
// video icon switch.
#include "engine/core/GameObject.h"

namespace content {

struct MenuShellPlaces {
  engine::GameObject* canvas = nullptr;      // the menu's canvas
  engine::GameObject* home = nullptr;        // its home panel
  engine::GameObject* moreGames = nullptr;   // the home panel's more-games button
  engine::GameObject* stockPanel = nullptr;  // where the video icon goes
};

void PlaceMenuShell(const MenuShellPlaces& at);

// For a build without the host application (the quick-game build): hides the settings drawer,
// whose music switch drives the shell's music and whose buttons and mailbox only the host
// offers, and the home panel's more-games-and-mail block. Such a build has its own or none.
void HideHostServices();

}  // namespace content
