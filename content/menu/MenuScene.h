#pragma once

namespace content {
// The scene "menu", build number 1: main menu, power-up stocks, shop, missions, daily gift
// and gift pack, around the 3D preview of the runner.
void RegisterMenu();
}  // namespace content
