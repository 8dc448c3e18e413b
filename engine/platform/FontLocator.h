#pragma once
// Finds installed font files through fontconfig, for the window's text renderer when it starts.
// Not a step of the frame; main thread. A family that is not installed throws, naming it.
#include <string>

namespace engine::platform {

struct FontFile {
  std::string path;
  int index = 0;  // face within a collection (.ttc)
};

// Finds the file of an installed font family through fontconfig. Throws std::runtime_error
// naming the family (and what fontconfig would use instead) when it is not installed, since a
// stand-in family would draw the game's Chinese texts as empty boxes.
FontFile LocateFont(const std::string& family, bool bold);

}  // namespace engine::platform
