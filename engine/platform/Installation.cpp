/*
 * Joins the executable's folder to a compile-time relative path and accepts the result only if it
 * contains a `data` folder.
 */
#include "engine/platform/Installation.h"

#include <SDL.h>

#include <system_error>

#ifndef LANERUNNER_SHARE_FROM_BIN
#define LANERUNNER_SHARE_FROM_BIN "../share/lanerunner"
#endif

namespace engine::platform {

const std::optional<std::filesystem::path>& InstalledShareDir() {
  static const std::optional<std::filesystem::path> dir =
      []() -> std::optional<std::filesystem::path> {
    char* base = SDL_GetBasePath();
    if (!base) return std::nullopt;
    // With the default, "/opt/game/bin/" gives "/opt/game/share/lanerunner"; the ".." is folded as
    // text, without reading the disk.
    std::filesystem::path share =
        (std::filesystem::path(base) / LANERUNNER_SHARE_FROM_BIN).lexically_normal();
    SDL_free(base);
    std::error_code ec;
    // Passing `ec` makes a failed lookup count as not installed instead of throwing.
    if (!std::filesystem::is_directory(share / "data", ec)) return std::nullopt;
    return share;
  }();
  return dir;
}

}  // namespace engine::platform
