#pragma once
// Pictures of the shell's screens, painted by code: desert scenes under skies of several times
// of day, for the start screen and the pause panel's promotional pictures.
#include <memory>
#include <vector>

#include "engine/render/Assets.h"

namespace content::shell {

enum class Sky { Dawn, Noon, Dusk, Night };
// A 16:9 desert under that sky, made once per sky.
std::shared_ptr<engine::Texture2D> Desert(Sky sky);
// The promotional pictures of the pause panel.
std::vector<std::shared_ptr<engine::Sprite>> PromotionalPictures();

}  // namespace content::shell
