#pragma once
// The outfit objects of a runner figure: four character bodies, helmets (and the first
// helmet's form for the third character), knives, jackets, beard, belts, the golden
// sunglasses, rifle and pistol, and the mask. Each is a named object on the figure part that
// carries it; the art gives them their looks (content/runner/Looks.h). A body, and a jacket's
// sleeves, must move with several parts, so their meshes sit on those parts and an
// art::ActiveLink on the object shows and hides them with it: the game only ever switches the
// one object.
#include "content/art/Look.h"
#include "engine/core/GameObject.h"
#include "progress/Outfit.h"

namespace content {

// Builds the outfit objects on the figure below owner (BuildFigure first), with their looks in
// the finish of where the figure stands, the first character's body and helmet shown, and
// returns them.
Outfit BuildOutfit(engine::GameObject* owner, art::Finish finish = art::Finish::Curved);
// The outfit, and the characterCustomization that dresses the runner as the player chose.
void DressRunner(engine::GameObject* player);

}  // namespace content
