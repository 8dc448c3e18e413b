// The game's cut of a font family, looked up in the same folder by the desktop build and in a
// web page (where the folder is the bundle's).
#include <cstdlib>
#include <filesystem>

#include "engine/platform/FontLocator.h"

namespace engine::platform {

std::optional<FontFile> FindShippedFont(const std::string& family, bool bold) {
  const char* dir = std::getenv("LANERUNNER_FONT_DIR");
  std::filesystem::path folder = dir && *dir ? dir : LANERUNNER_DEFAULT_FONT_DIR;
  std::string name;
  for (char c : family)
    if (c != ' ') name.push_back(c);
  const std::filesystem::path file = folder / (name + (bold ? "-Bold.otf" : "-Regular.otf"));
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return FontFile{file.string(), 0, true};
}

}  // namespace engine::platform
