#pragma once
// Finds installed font files through fontconfig, for the window's text renderer when it starts.
// Not a step of the frame; main thread. A family that is not installed throws, naming it.
#include <optional>
#include <string>

namespace engine::platform {

struct FontFile {
  std::string path;
  int index = 0;        // face within a collection (.ttc)
  bool subset = false;  // the game's own cut of the family: a glyph outside it is the system's
};

// Finds the file of an installed font family through fontconfig. Throws std::runtime_error
// naming the family (and what fontconfig would use instead) when it is not installed, since a
// stand-in family would draw the game's Chinese texts as empty boxes.
FontFile LocateFont(const std::string& family, bool bold);

// The game's subset of the family that the build made (only the characters the game's texts and
// the common Chinese character set need: a phone's package carries that, not the whole family),
// as "<family without spaces>-Regular.otf" or "-Bold.otf" in LANERUNNER_FONT_DIR, or else in the
// build's fonts folder. Nothing when there is none.
std::optional<FontFile> FindShippedFont(const std::string& family, bool bold);

}  // namespace engine::platform
