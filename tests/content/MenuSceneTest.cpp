/*
 * Loads the real menu scene, presses its controls by name and checks which objects show, what
 * their texts say and what has been saved. The fixture pins the date and registers the content. A
 * test then saves any starting values, calls Load, and goes on through Click or Escape, which step
 * the engine so that the menu has reacted before the next check. Saved values are read back
 * through ProtectedPrefs, so a test can compare the screen with the store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "content/Content.h"
#include "content/runner/Player.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/host/HostBridge.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Interaction.h"
#include "engine/ui/Text.h"
#include "progress/Menu.h"
#include "progress/ProtectedPrefs.h"
#include "progress/Shops.h"
#include "progress/characterCustomization.h"
#include "run/ResetRunState.h"
#include "sim/DesktopHost.h"
#include "tests/progress/OutfitSlots.h"
#include "tests/sim/HostedTest.h"

namespace {

using engine::GameObject;

class MenuScene : public simtest::HostedTest {
 protected:
  MenuScene() {
    engine.module<sim::DesktopHostClock>().SetHost(host);
    // The date is pinned so that the daily gift meets the same day on every run. The clock is
    // shared by the whole process, so the destructor has to put the device clock back.
    engine::Clock::Set(*engine::ParseDateTime("2026-12-22T10:00:00"));
    content::RegisterAll();
    ResetRunState();
  }
  ~MenuScene() override {
    engine::Clock::UseDeviceClock();
    ResetRunState();
  }
  // The frames let the menu's components start and fill in their texts. Values a test wants the
  // menu to find must be saved before this call.
  void Load() {
    engine::SceneManager::LoadScene("menu");
    engine.RunFrames(3);
  }
  // Walks inactive objects too, which GameObject::Find skips, so a closed panel can still be
  // looked up. The first match wins, and null means that no object has the name.
  static GameObject* Any(const std::string& name) {
    for (GameObject* o : engine::Engine::Get().AllSceneObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
  // A missing object fails the test as well as returning false, so an expectation that something
  // is hidden cannot pass on a wrong name.
  static bool Active(const std::string& name) {
    GameObject* o = Any(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeInHierarchy();
  }
  // The fallback carries the name, so a failed comparison says which text was not there.
  static std::string TextOf(const std::string& name) {
    GameObject* o = Any(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "(no text " + name + ")";
  }
  // Any non-empty answer from the click is a failure and is printed. The button must be active, as
  // Find would not return it otherwise.
  void Click(const std::string& name) {
    EXPECT_EQ(engine::ui::Click(GameObject::Find(name)), "") << name;
    engine.Step();
  }
  // Sends one edge only: after Escape(true) the key stays held until Escape(false), which lets a
  // test look at the menu in between.
  void Escape(bool down) {
    engine::InputEvent e{down ? engine::InputEvent::Kind::KeyDown
                              : engine::InputEvent::Kind::KeyUp};
    e.key = engine::KeyCode::Escape;
    engine.input().Queue(e);
    engine.Step();
  }
  static std::set<std::string> Names(const Outfit& o) {
    std::set<std::string> out;
    // An empty slot adds "(unset)", a name no expected set contains, so it breaks the comparison
    // instead of vanishing.
    for (const auto* r : outfittest::AllSlots(o)) out.insert(*r ? (*r)->name() : "(unset)");
    return out;
  }

  engine::Engine engine;
};

TEST_F(MenuScene, ThePreviewAndTheRunnerOfARunCarryEveryOutfitObject) {
  const std::set<std::string> all{"CharacterBody1", "CharacterBody2", "CharacterBody3",
                                  "CharacterBody4", "Helmet1",        "Helmet2",
                                  "Helmet3",        "Helmet4",        "Helmet1ForCharacter3",
                                  "Knife1",         "Knife2",         "Knife3",
                                  "Knife4",         "Knife5",         "Jacket1",
                                  "Jacket2",        "Beard",          "Belt1",
                                  "Belt2",          "Belt3",          "GoldenSunglasses",
                                  "GoldenRifle",    "GoldenPistol",   "AnonymousMask"};
  Load();
  GameObject* preview = GameObject::Find("ShopManager");
  ASSERT_NE(preview, nullptr) << "the host's purchase answers go to this object";
  EXPECT_EQ(Names(*preview->GetComponent<Shops>()), all);
  EXPECT_EQ(Names(*preview->GetComponent<characterCustomization>()), all);
  GameObject* runner = content::BuildPlayer();
  auto* dress = runner->GetComponent<characterCustomization>();
  ASSERT_NE(dress, nullptr);
  EXPECT_EQ(Names(*dress), all);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 1);
}

// The label must be written after both payments: 1000 saved, 300 from the first day's gift and
// 250000 more make 251300, in the store and in CoinsText alike.
TEST_F(MenuScene, TheDailyGiftIsPaidBeforeTheMissionsReadTheBalance) {
  ProtectedPrefs::SetInt(saved::Coins, 1000);
  ProtectedPrefs::SetInt(saved::mVaza, 800);
  Load();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 1000 + 300 + 250000);
  EXPECT_EQ(TextOf("GiftText"), "第1天: 奖励 + 300金币");
  EXPECT_EQ(TextOf("VazaProgress"), "compleit");
  EXPECT_EQ(TextOf("BookProgress"), "0 / 230");
  EXPECT_EQ(TextOf("CoinsText"), "251300");
  EXPECT_EQ(TextOf("MagnetCount"), "拥有数量:0");
  EXPECT_EQ(TextOf("NoAdsPrice"), "999000");
}

TEST_F(MenuScene, TheShopOpensOverTheMenuAndTheBackKeyLeadsHome) {
  Load();
  Click("ShopButton");
  EXPECT_TRUE(Shops::store);
  EXPECT_TRUE(Active("StoreWindow"));
  EXPECT_TRUE(Active("CameraSecond"));
  EXPECT_FALSE(Active("HomePanel"));
  EXPECT_EQ(TextOf("ClothName"), "里法特");
  EXPECT_TRUE(Active("SelectButton"));
  EXPECT_FALSE(Active("BuyButton"));
  Click("RightArrow");
  EXPECT_EQ(TextOf("ClothName"), "阿利姆");
  EXPECT_EQ(TextOf("Price"), "领取");
  EXPECT_TRUE(Active("BuyButton"));
  EXPECT_TRUE(Active("Beard")) << "the preview wears what is browsed";

  // The back key works in two stages: the press closes the shop and restores the saved outfit, and
  // only the release brings the home panel back.
  Escape(true);
  EXPECT_FALSE(Shops::store);
  EXPECT_FALSE(Active("StoreWindow"));
  EXPECT_FALSE(Active("CameraSecond"));
  EXPECT_FALSE(Active("HomePanel")) << "while the key is held";
  EXPECT_FALSE(Active("Beard")) << "the saved outfit comes back";
  Escape(false);
  EXPECT_TRUE(Active("HomePanel"));

  // The close button does in one click what the back key needs a press and a release for.
  Click("ShopButton");
  Click("RightArrow");
  Click("CloseStoreButton");
  EXPECT_FALSE(Shops::store);
  EXPECT_TRUE(Active("HomePanel"));
  EXPECT_FALSE(Active("StoreWindow"));
  EXPECT_FALSE(Active("Beard"));
}

TEST_F(MenuScene, TheSoundSwitchSwapsItsFacesAndSavesTheChoice) {
  Load();
  auto* music = GameObject::Find("Menu")->GetComponent<engine::AudioSource>();
  EXPECT_FALSE(music->mute());
  Click("SoundOnButton");
  // The saved value is 0 for muted and 1 for audible. The default of 9 is neither, so a choice
  // that was never written fails the check.
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Mute, 9), 0);
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(Active("SoundOffButton"));
  EXPECT_FALSE(Active("SoundOnButton"));
  Click("SoundOffButton");
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Mute, 9), 1);
  EXPECT_FALSE(music->mute());
  EXPECT_TRUE(Active("SoundOnButton"));
}

TEST_F(MenuScene, TheMissionsAndGiftPackPanelsOpenAndClose) {
  Load();
  Click("MissionsButton");
  EXPECT_TRUE(Active("MissionsPanel"));
  EXPECT_FALSE(Active("HomePanel"));
  Click("CloseMissionsButton");
  EXPECT_FALSE(Active("MissionsPanel"));
  EXPECT_TRUE(Active("HomePanel"));

  Click("GiftPackButton");
  EXPECT_TRUE(Active("GiftPanel"));
  Click("BuyGiftButton");
  EXPECT_FALSE(Active("GiftPanel"));
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::mLamp), 5);
  // The stock is saved during the click, but the count label is only read after one more step.
  engine.Step();
  EXPECT_EQ(TextOf("LampCount"), "拥有数量:5");
  EXPECT_FLOAT_EQ(GameObject::Find("MagnetBar")->GetComponent<engine::Image>()->fillAmount(), 1.0f);
}

}  // namespace
