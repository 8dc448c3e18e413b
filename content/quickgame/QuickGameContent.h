#pragma once
// The quick-game build's shell in the game's shared scenes: its ad manager (with the privacy
// panel, welcome splash, tip and native-ad panels) is placed in every scene the build loads, as
// its prefab would be, so the first copy stays and later ones remove themselves; the menu gains
// the quick-game buttons.
namespace content {
// Registers the shell's templates and places them as scenes load; after RegisterAll().
void RegisterQuickGame();
}  // namespace content
