#pragma once
// What lies on the track to be collected, and the effects of collecting it. Registered as
// templates by name: "Coin", the power-ups "Magnet", "Kover", "Bots", "Star", the treasures
// "Book" … "Vaza", and the effects "CoinDie", "TapDie", "DoubleDie", "MagnetDie",
// "ItemEffect", "StartEffect".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"

namespace content {

void RegisterPickups();

// The power-up tags ("Magnet", "Kover", "Bots", "Star") and the treasure tags ("Book" …
// "Vaza"), each in a fixed order.
const std::vector<std::string>& PowerUpKinds();
const std::vector<std::string>& TreasureKinds();
// The picture of a treasure or power-up, for the HUD and the effects.
std::shared_ptr<engine::Texture2D> PickupPicture(const std::string& kind);
// The material whose main texture the treasure effect shows.
std::shared_ptr<engine::Material> ItemEffectMaterial();

}  // namespace content
