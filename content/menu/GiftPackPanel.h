#pragma once
// The gift pack: its contents, buy and close buttons and the Buygift behind them, built into a
// panel the scene already has (hidden until a gift-pack button shows it).
#include "engine/core/GameObject.h"

namespace content {

void BuildGiftPack(engine::GameObject* panel);

}  // namespace content
