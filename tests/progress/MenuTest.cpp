/*
 * Builds the main menu from bare objects and checks what it shows and saves, and what it asks of
 * the simulated host. The menu refreshes its labels and bars from the saved keys as frames pass,
 * so most tests write keys, step the engine and then read the widgets. Rewards for videos come
 * back later in game time, so those tests let seconds pass before they look at the stock.
 * CallsMade hands over the host calls since it was last read, which is why some tests call it once
 * just to empty the list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/Menu.h"
#include "progress/ProtectedPrefs.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using engine::GameObject;

using PanelRef = engine::Ref<GameObject> Menu::*;
// Pointers to the menu's members, so that the fixture's set-up and the back key test work through
// one list. A panel missing here would be neither created nor checked.
constexpr PanelRef kPanels[] = {&Menu::mainPanel,   &Menu::fbWindow,    &Menu::fbNotLog,
                                &Menu::leaderBoard, &Menu::storeWindow, &Menu::cameraSecond,
                                &Menu::iapPanel};

class MainMenu : public ProgressFixture {
 protected:
  MainMenu() {
    GameObject* go = GameObject::Create("Menu");
    audio = go->AddComponent<engine::AudioSource>();
    menu = go->AddComponent<Menu>();
    menu->bAudio = audio;
    for (PanelRef p : kPanels) menu->*p = GameObject::Create("Panel");
    menu->uMuteBtn = soundOn = GameObject::Create("SoundOn");
    menu->muteBtn = soundOff = GameObject::Create("SoundOff");
    soundOff->SetActive(false);
    // A text the menu would not write itself, so a label that still shows it was left alone.
    menu->coins = coins = NewText("scene text");
    menu->tnoAds = tnoAds = NewText("scene text");
    menu->Text1 = magnets = NewText("scene text");
    menu->Text2 = shoes = NewText("scene text");
    menu->Text3 = covers = NewText("scene text");
    menu->Text4 = lamps = NewText("scene text");
    menu->magnetP = magnetBar = NewBar();
    menu->ShouseP = shoesBar = NewBar();
    menu->KoverP = coverBar = NewBar();
    menu->dcP = doubleBar = NewBar();
    menu->Tips = tip = NewText("tip");
    menu->GiftPanel = giftPanel = GameObject::Create("GiftPanel");
    giftPanel->SetActive(false);
  }
  static engine::Text* NewText(const char* initial) {
    auto* t = GameObject::CreateUI("Text")->AddComponent<engine::Text>();
    t->SetText(initial);
    return t;
  }
  // Full at first, so that the menu's emptying shows.
  static engine::Image* NewBar() {
    auto* i = GameObject::CreateUI("Bar")->AddComponent<engine::Image>();
    i->SetFillAmount(1);
    return i;
  }
  std::vector<GameObject*> Panels() const {
    std::vector<GameObject*> out;
    for (PanelRef p : kPanels) out.push_back((menu->*p).get());
    return out;
  }
  // Compares whole lines, so a search for "0" does not count a line "10".
  size_t LinesEqual(const std::string& text) const {
    auto lines = log.Lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
  }

 public:
  // Public because the stock test's table takes pointers such as &MainMenu::magnets; a derived
  // class may not form those to a protected member of its base.
  Menu* menu = nullptr;
  engine::AudioSource* audio = nullptr;
  GameObject *soundOn = nullptr, *soundOff = nullptr, *giftPanel = nullptr;
  engine::Text *coins = nullptr, *tnoAds = nullptr, *magnets = nullptr, *shoes = nullptr,
               *covers = nullptr, *lamps = nullptr, *tip = nullptr;
  engine::Image *magnetBar = nullptr, *shoesBar = nullptr, *coverBar = nullptr,
                *doubleBar = nullptr;
};

TEST_F(MainMenu, AFreshInstallShowsEmptyBarsNoStocksAndTheNoAdsPrice) {
  engine.RunFrames(2);
  for (engine::Image* bar : {magnetBar, shoesBar, coverBar, doubleBar})
    EXPECT_EQ(bar->fillAmount(), 0);
  for (engine::Text* count : {magnets, shoes, covers, lamps})
    EXPECT_EQ(count->text(), "拥有数量:0");
  EXPECT_EQ(tnoAds->text(), "999000");
  EXPECT_EQ(coins->text(), "scene text") << "without a balance the scene's text stays";
  EXPECT_EQ(menu->magLevel, 0);
  // The two paths differ on a missing balance: the frame update leaves the label as it is, while
  // the shop button writes 0.
  menu->Shop();
  EXPECT_EQ(coins->text(), "0") << "the shop button shows a missing balance as 0";
  ProtectedPrefs::SetInt(saved::Coins, 1234);
  engine.Step();
  EXPECT_EQ(coins->text(), "1234");
}

// The price is 999000: one coin less buys nothing, the exact sum leaves 0, and 1500000 leaves
// 501000. The price on the label gives way to the sold mark once the saved flag is 1.
TEST_F(MainMenu, TheNoAdsMarkCostsItsPriceOnceAndOnlyWithEnoughCoins) {
  struct Case {
    int coins;
    int coinsAfter;
    int bunner;
    const char* label;
  } cases[] = {{998999, 998999, 0, "999000"},
               {999000, 0, 1, "满!"},
               {1500000, 501000, 1, "满!"},
               {0, 0, 0, "999000"}};
  for (auto& c : cases) {
    ProtectedPrefs::DeleteAll();
    ProtectedPrefs::SetInt(saved::Coins, c.coins);
    menu->noADS();
    engine.Step();
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), c.coinsAfter) << c.coins;
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::bunner), c.bunner) << c.coins;
    EXPECT_EQ(tnoAds->text(), c.label) << c.coins;
    menu->noADS();
    engine.Step();
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), c.coinsAfter) << "a second press, " << c.coins;
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::bunner), c.bunner);
  }
}

// One row per shop button. The press is a pointer to a menu method and the count a pointer to a
// fixture member, so one loop can drive all four; key is a reference to the saved key itself.
struct StockCase {
  const char* name;
  void (Menu::*press)();
  const ProtectedKey& key;
  int units;
  engine::Text* MainMenu::*count;
  bool logsStock;  // writes the stock before asking for the video
};

TEST_F(MainMenu, AStockGrowsOnlyWhenTheHostConfirmsTheReward) {
  const StockCase cases[] = {
      {"magnet", &Menu::MagnetUp, saved::m_LvL, 5, &MainMenu::magnets, false},
      {"shoes", &Menu::ShousUp, saved::b_LvL, 5, &MainMenu::shoes, true},
      {"cover", &Menu::KoverUp, saved::k_LvL, 5, &MainMenu::covers, true},
      {"lamp", &Menu::LampUp, saved::mLamp, 10, &MainMenu::lamps, false},
  };
  engine.Step();
  for (const StockCase& c : cases) {
    ProtectedPrefs::DeleteAll();
    log.sink().Clear();
    // Empties the list, so that the check after the press sees only the call made by it.
    CallsMade();
    std::invoke(c.press, menu);
    EXPECT_EQ(CallsMade(),
              std::vector<std::string>{R"(ShowVideo("Zelk_RewardManager", "RewardCallBack", ""))"})
        << c.name;
    engine.Step();
    EXPECT_FALSE(ProtectedPrefs::HasKey(c.key)) << c.name << ": nothing before the answer";
    // Long enough for the simulated host to answer; until then the key must not even exist.
    engine.RunGameSeconds(1.5);
    EXPECT_EQ(ProtectedPrefs::GetInt(c.key), c.units) << c.name;
    EXPECT_EQ((this->*c.count)->text(), "拥有数量:" + std::to_string(c.units)) << c.name;
    // Shoes and cover log the stock as it was before the video: "0" on the first press and "5" on
    // the second. The log is not cleared in between, and the two texts differ, so each is counted
    // once.
    EXPECT_EQ(LinesEqual("0"), c.logsStock ? 1u : 0u) << c.name;
    // A second reward adds again; there is no upper limit.
    std::invoke(c.press, menu);
    engine.RunGameSeconds(1.5);
    EXPECT_EQ(ProtectedPrefs::GetInt(c.key), 2 * c.units) << c.name;
    EXPECT_EQ(LinesEqual(std::to_string(c.units)), c.logsStock ? 1u : 0u) << c.name;
  }

  // A host that never grants the reward: the press asks, and nothing is added.
  Profile([](sim::HostProfile& p) { p.videoRewards = false; });
  ProtectedPrefs::DeleteAll();
  menu->MagnetUp();
  // Twice the wait that was enough for a granted reward, so a late answer is not mistaken for
  // none.
  engine.RunGameSeconds(3);
  EXPECT_FALSE(ProtectedPrefs::HasKey(saved::m_LvL));
}

TEST_F(MainMenu, ASecondPressBeforeTheAnswerReplacesThePendingReward) {
  engine.Step();
  menu->MagnetUp();
  // Only one reward can be pending. This press overwrites the magnet's, the first answer then pays
  // the lamp, and the second has nothing to pay: 10 lamps, not 20, and no magnets.
  menu->LampUp();
  engine.RunGameSeconds(3);
  EXPECT_EQ(host->TakeCalls().size(), 2u) << "both presses asked for a video";
  EXPECT_FALSE(ProtectedPrefs::HasKey(saved::m_LvL)) << "the replaced reward never runs";
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::mLamp), 10) << "the second answer finds nothing pending";
}

TEST_F(MainMenu, BarsShowTheStockByFifthsAndKeepTheirFillOutsideThem) {
  // The order of the rows matters, because a level out of range shows the fill left by the row
  // before. 3 gives 3 / 5 = 0.6, and 0 and -7 keep that 0.6; 1 gives 0.2; deleting the key empties
  // the bar.
  struct Step {
    int level;  // -1: key deleted
    float fill;
  } steps[] = {{5, 1.0f}, {10, 1.0f}, {3, 0.6f}, {0, 0.6f}, {-7, 0.6f}, {1, 0.2f}, {-1, 0}};
  for (auto& s : steps) {
    for (const ProtectedKey* key : {&saved::m_LvL, &saved::b_LvL, &saved::k_LvL, &saved::d_LvL}) {
      if (s.level == -1)
        ProtectedPrefs::DeleteKey(*key);
      else
        ProtectedPrefs::SetInt(*key, s.level);
    }
    engine.Step();
    for (engine::Image* bar : {magnetBar, shoesBar, coverBar, doubleBar})
      EXPECT_FLOAT_EQ(bar->fillAmount(), s.fill) << "level " << s.level;
    // The level fields follow the key even where the bar does not move, so -7 is held as it is.
    EXPECT_EQ(menu->magLevel, s.level == -1 ? 0 : s.level);
    EXPECT_EQ(menu->dcLevel, s.level == -1 ? 0 : s.level);
  }
}

// Only a saved 0 means muted. A missing key, 1 and even 7 leave the sound on, and just one of the
// two buttons is shown.
TEST_F(MainMenu, TheSoundSwitchFollowsTheSavedChoice) {
  struct Case {
    int mute;  // -1: no key
    bool muted, onShown, offShown;
  } cases[] = {{-1, false, true, false},
               {0, true, false, true},
               {1, false, true, false},
               {7, false, true, false}};
  for (auto& c : cases) {
    ProtectedPrefs::DeleteAll();
    if (c.mute >= 0) ProtectedPrefs::SetInt(saved::Mute, c.mute);
    // The cases share one menu, so its sound and buttons are put back to the audible state first;
    // otherwise an earlier case could supply the expected result.
    audio->SetMute(false);
    soundOn->SetActive(true);
    soundOff->SetActive(false);
    // Called directly to read the key again without building a new menu.
    menu->Start();
    EXPECT_EQ(audio->mute(), c.muted) << c.mute;
    EXPECT_EQ(soundOn->activeSelf(), c.onShown) << c.mute;
    EXPECT_EQ(soundOff->activeSelf(), c.offShown) << c.mute;
  }
  menu->Mute();
  // The default of 9 shows that the key was really written, since a missing one would not read as
  // 0.
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Mute, 9), 0);
  EXPECT_TRUE(audio->mute());
  menu->uMute();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Mute, 9), 1);
  EXPECT_FALSE(audio->mute());
}

TEST_F(MainMenu, TheBackKeyHidesThePanelsWhileItIsHeld) {
  engine.Step();
  for (GameObject* p : Panels()) EXPECT_TRUE(p->activeSelf());
  Key(engine::KeyCode::Escape, true);
  engine.Step();
  for (GameObject* p : Panels()) EXPECT_FALSE(p->activeSelf());
  Key(engine::KeyCode::Escape, false);
  // The panels are shown again by hand, as the menu does not reopen them; with the key up, the
  // next step must leave them alone.
  for (GameObject* p : Panels()) p->SetActive(true);
  engine.Step();
  for (GameObject* p : Panels()) EXPECT_TRUE(p->activeSelf()) << "nothing once the key is up";
}

TEST_F(MainMenu, TheTipHidesItselfAfterFortyFramesAtNormalSpeedAndLaterWhenSlowed) {
  // The counter grows with the time scale: 40 updates at 1 and 80 at 0.5 both come to 40. The tip
  // is still up then and goes on the next update, the 41st or the 81st.
  struct Case {
    float timeScale;
    int framesShown;  // the tip is still up after this many updates
  } cases[] = {{1, 40}, {0.5f, 80}};
  for (auto& c : cases) {
    tip->gameObject()->SetActive(true);
    // The flag starts the count; both are set by hand for each case and must be cleared once the
    // tip is gone.
    menu->enNo = true;
    menu->times = 0;
    engine::Time::SetTimeScale(c.timeScale);
    engine.RunFrames(c.framesShown);
    EXPECT_TRUE(tip->gameObject()->activeSelf()) << c.timeScale;
    engine.Step();
    EXPECT_FALSE(tip->gameObject()->activeSelf()) << c.timeScale;
    EXPECT_FALSE(menu->enNo);
    EXPECT_EQ(menu->times, 0);
  }
  // The time scale is shared with the tests that follow.
  engine::Time::SetTimeScale(1);
}

TEST_F(MainMenu, PlayLoadsTheRunAfterTheAnywhereAd) {
  // Stands in for the real run scene; only the name has to match the one the menu loads.
  engine::SceneManager::Register("main", 2, [] { GameObject::Create("RunMarker"); });
  engine.Step();
  CallsMade();
  menu->Play();
  EXPECT_EQ(CallsMade(), std::vector<std::string>{"ShowADOnAnyWhere()"});
  // The host is asked for the ad during the press itself, while the scene is checked after a step,
  // once the load has been carried out.
  engine.Step();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "main");
}

TEST_F(MainMenu, QuitAndMoreGamesGoToTheHostAndLetItsFailureThrough) {
  engine.Step();
  menu->MoreGame();
  EXPECT_EQ(CallsMade(), std::vector<std::string>{"MoreGame()"});
  menu->Quit();
  EXPECT_EQ(CallsMade(), std::vector<std::string>{"adQuit()"});
  EXPECT_TRUE(engine.quitRequested()) << "the desktop host leaves the app";
  // Without these methods the menu must let the exception through instead of hiding it. Having no
  // activity at all is a separate error with its own type, checked last because it cuts off the
  // whole host.
  Without({"adQuit", "MoreGame"});
  EXPECT_THROW(menu->Quit(), engine::NoSuchHostMethod);
  EXPECT_THROW(menu->MoreGame(), engine::NoSuchHostMethod);
  engine::HostBridge::SetActivity(nullptr);
  EXPECT_THROW(menu->Quit(), engine::NoHostActivity);
}

TEST_F(MainMenu, TheGiftPackButtonOpensThePanel) {
  menu->OpenAGiftPanel();
  EXPECT_TRUE(giftPanel->activeSelf());
}

}  // namespace
