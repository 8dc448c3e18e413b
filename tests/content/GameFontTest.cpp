// The game's own font, cut at build time to what it draws: every text of every shipped scene has
// all its characters in it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Content.h"
#include "engine/codec/Codec.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/FontLocator.h"
#include "engine/render/Assets.h"
#include "engine/ui/Text.h"
#include "run/ResetRunState.h"
#include "tests/sim/HostedTest.h"

namespace {

using engine::GameObject;

class GameFont : public simtest::HostedTest {
 protected:
  GameFont() {
    ResetRunState();
    content::RegisterAll();
  }
  ~GameFont() override { ResetRunState(); }

  // The characters of every text now in the loaded scenes, inactive ones too.
  void Gather() {
    for (GameObject* go : engine::Engine::Get().AllSceneObjects())
      for (engine::Text* t : go->GetComponents<engine::Text>())
        for (char16_t c : engine::codec::Utf8ToUtf16(t->text()))
          if (c >= 0x20) seen.insert(c);
  }
  engine::Engine engine;
  std::set<char16_t> seen;
};

TEST_F(GameFont, TheCutFontHasEveryCharacterOfEveryShippedScene) {
  for (const char* scene : {"start", "menu", "main", "menu"}) {
    engine::SceneManager::LoadScene(scene);
    for (int i = 0; i < 30; ++i) engine.Step();
    Gather();
  }
  ASSERT_GT(seen.size(), 200u) << "the scenes' texts were read";

  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  for (const bool bold : {false, true}) {
    const auto file = engine::platform::FindShippedFont(engine::Font::Default()->family, bold);
    ASSERT_TRUE(file.has_value()) << "the build cuts the game's font";
    EXPECT_TRUE(file->subset);
    TTF_Font* font = TTF_OpenFontIndex(file->path.c_str(), 24, file->index);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::string missing;
    for (char16_t c : seen)
      if (!TTF_GlyphIsProvided(font, c))
        missing += engine::codec::Utf16ToUtf8(std::u16string(1, c));
    EXPECT_TRUE(missing.empty()) << file->path << " lacks \"" << missing << "\"";
    // Typed text: the common Chinese character set is in, a rare character is not.
    EXPECT_TRUE(TTF_GlyphIsProvided(font, u'鑫'));
    EXPECT_FALSE(TTF_GlyphIsProvided(font, u'龘'));
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

}  // namespace
