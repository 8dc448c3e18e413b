// In a web page there is no fontconfig and no installed font: the bundle carries the game's cut
// of its font (ShippedFont.cpp finds it) and, when it was built with whole fonts, those font
// files with fonts.json beside them saying which file (and face of a collection) serves a family
// and weight, as fontconfig found them where the bundle was built.
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Resources.h"
#include "engine/platform/FontLocator.h"

namespace engine::platform {

FontFile LocateFont(const std::string& family, bool bold) {
  const std::filesystem::path folder = Resources::dataRoot() / "fonts";
  std::ifstream in(folder / "fonts.json");
  if (!in)
    throw std::runtime_error("the bundle carries no whole font (no " +
                             (folder / "fonts.json").string() + ")");
  const nlohmann::json fonts = nlohmann::json::parse(in, nullptr, false);
  const char* weight = bold ? "bold" : "regular";
  if (!fonts.is_object() || !fonts.contains(family) || !fonts[family].is_object() ||
      !fonts[family].contains(weight) || !fonts[family][weight].is_object())
    throw std::runtime_error("font \"" + family + "\" (" + weight + ") is not in the bundle");
  const nlohmann::json& face = fonts[family][weight];
  FontFile out;
  out.path = (folder / face.value("file", "")).string();
  out.index = face.value("index", 0);
  return out;
}

}  // namespace engine::platform
