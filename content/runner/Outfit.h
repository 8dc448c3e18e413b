#pragma once
// The outfit objects of a runner figure: four character bodies, helmets (and the first
// helmet's form for the third character), knives, jackets, beard, belts, the golden
// sunglasses, rifle and pistol, and the mask. Each is a named object on the figure part that
// carries it; the art gives them their looks.
#include "engine/core/GameObject.h"
#include "progress/Outfit.h"

namespace content {

// Builds the outfit objects on the figure below owner (BuildFigure first), the first
// character's body and helmet shown, and returns them.
Outfit BuildOutfit(engine::GameObject* owner);
// The outfit, and the characterCustomization that dresses the runner as the player chose.
void DressRunner(engine::GameObject* player);

}  // namespace content
