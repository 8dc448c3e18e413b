#pragma once
// Pictures for the HUD, the power-up panel and the treasure effects, painted by code.
#include <memory>
#include <string>

#include "engine/render/Assets.h"

namespace content::art {

enum class Glyph {
  Disc,
  Ring,
  Magnet,
  Wing,
  Shoe,
  Star,
  Book,
  Pipe,
  Gem,
  Bar,
  Kalyan,
  Lamp,
  Urn,
  Vase,
  Pause,
  Gift
};
// A square picture: a coloured glyph on a transparent ground, made once per name.
std::shared_ptr<engine::Texture2D> Icon(const std::string& name, Glyph glyph, engine::Color color,
                                        int size = 64);
// A filled disc of one colour (the draining fill of a panel entry).
std::shared_ptr<engine::Texture2D> Fill(const std::string& name, engine::Color color);

}  // namespace content::art
