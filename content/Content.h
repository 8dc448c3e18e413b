#pragma once

namespace content {
// Registers every scene and template of the game with the current engine's managers.
void RegisterAll();
}  // namespace content
