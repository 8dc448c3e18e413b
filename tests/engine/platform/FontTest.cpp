/*
 * Asks the font locator for fonts by family and weight and checks both outcomes: a path that
 * exists with an index of zero or more, or an exception that names the missing family.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FontLocator.h"
#include "engine/render/Assets.h"

namespace {

TEST(FontLocator, FindsTheGameFontInBothWeights) {
  for (bool bold : {false, true}) {
    engine::platform::FontFile f =
        engine::platform::LocateFont(engine::Font::Default()->family, bold);
    EXPECT_TRUE(std::filesystem::exists(f.path)) << f.path;
    EXPECT_GE(f.index, 0);
  }
  // Equal paths would mean that both weights came from one file.
  EXPECT_NE(engine::platform::LocateFont("Noto Sans CJK SC", false).path,
            engine::platform::LocateFont("Noto Sans CJK SC", true).path);
}

TEST(FontLocator, AMissingFamilyIsAnErrorNamingIt) {
  try {
    engine::platform::LocateFont("No Such Family Anywhere", false);
    FAIL() << "a stand-in font was accepted";
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("\"No Such Family Anywhere\" is not installed"), std::string::npos) << what;
  }
}

}  // namespace
