/*
 * Asks fontconfig for the font closest to a family and weight, then accepts it only if it carries
 * the requested family name. Pattern frees fontconfig's patterns on every exit, throws included;
 * strings read from a pattern belong to it, so they are copied before it goes.
 */
#include "engine/platform/FontLocator.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <memory>
#include <stdexcept>

namespace engine::platform {

namespace {
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
}  // namespace

FontFile LocateFont(const std::string& family, bool bold) {
  if (!FcInit()) throw std::runtime_error("fontconfig could not be initialised");
  Pattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // FcFontMatch expects both substitutions first: the configuration's rules, then defaults for
  // what is still unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) throw std::runtime_error("font \"" + family + "\" is not installed (no font at all)");

  bool familyMatches = false;
  std::string offered;
  FcChar8* name = nullptr;
  // A font can list several family names, such as localised ones, so a match on any of them
  // counts, ignoring case; the first is kept for the error message.
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (i == 0) offered = reinterpret_cast<const char*>(name);
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) familyMatches = true;
  }
  if (!familyMatches)
    throw std::runtime_error("font \"" + family + "\" is not installed (fontconfig would use \"" +
                             offered + "\"); install it (Debian: fonts-noto-cjk)");

  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
    throw std::runtime_error("font \"" + family + "\": fontconfig names no file");
  FontFile out;
  out.path = reinterpret_cast<const char*>(file);
  // Without an index in the pattern, out.index stays 0.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &out.index);
  return out;
}

}  // namespace engine::platform
