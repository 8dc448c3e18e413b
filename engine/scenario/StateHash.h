#pragma once
// A digest of the game's state between frames: every object of the loaded scenes (name, tag,
// active flag, world position, rotation and scale, bit for bit), the frame count and game time,
// and the parts the caller adds (saved settings, shared state). Two runs that show the same hash
// are in the same state as far as anything the game does can tell. Main thread, between frames.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct StateHash {
  std::string hex;  // 32 lowercase hex digits
  size_t objects = 0;
};

// Objects under a root named in `skipRoots` are left out: what stands in for the world outside
// the game (a desktop host's window-only overlay) is not the game's state.
StateHash HashState(const std::vector<std::pair<std::string, std::function<std::string()>>>& parts,
                    const std::vector<std::string>& skipRoots = {});

}  // namespace engine
