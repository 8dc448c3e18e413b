/*
 * Tests what pickups and saved stock do to a run, using the real "main" scene on an in-memory
 * store. Each test first saves any stock it needs, then calls Load, which fills the pointers the
 * helpers rely on, and then drops pickups on the player or calls the stock methods directly.
 * Effects are read back from static run state, saved counters and the entries under the power-up
 * panel. The runner is disabled, so tests set its clocks by hand and step the engine to let the
 * panel react.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"
#include "progress/GameControll.h"
#include "progress/ProtectedPrefs.h"
#include "run/Controller.h"
#include "run/ResetRunState.h"
#include "run/itemAbsorb.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The run scene with the player held still, so pickups can be put where it stands.
class Pickups : public ::testing::Test {
 protected:
  // The engine member already exists when this body runs. The store and the content must be in
  // place before Load opens the scene.
  Pickups() {
    engine::PlayerPrefs::SetStore(engine::SettingsStore::InMemory());
    ResetRunState();
    content::RegisterAll();
  }
  ~Pickups() override { ResetRunState(); }
  void Load() {
    engine::SceneManager::LoadScene("main");
    engine.RunFrames(3);
    player = GameObject::FindWithTag("Player");
    // Disabled only after three frames, so the scene has started up before the runner is frozen.
    player->GetComponent<Controller>()->SetEnabled(false);
    items = player->GetComponent<itemAbsorb>();
  }
  // A copy of a pickup template at the player's middle; collected in the next physics step.
  engine::Ref<GameObject> Drop(const std::string& kind) {
    GameObject* p = engine::Instantiate(engine::Resources::LoadTemplate(kind),
                                        player->transform()->position() + Vector3(0, 2, 0),
                                        engine::math::Identity());
    // An inactive object takes no part in physics, so the copy is switched on whatever state its
    // template has.
    p->SetActive(true);
    return p;
  }
  // The Ref turns false once the pickup is destroyed, which ends the loop early; five steps is the
  // limit. A failed ASSERT leaves only this helper, and the calling test goes on.
  void Collect(const std::string& kind) {
    auto p = Drop(kind);
    for (int i = 0; i < 5 && p; ++i) engine.Step();
    ASSERT_FALSE(p) << kind << " was not collected";
  }
  int Entries() { return items->pwList->transform()->childCount(); }

  engine::Engine engine;
  GameObject* player = nullptr;
  itemAbsorb* items = nullptr;
};

TEST_F(Pickups, CoinsCountOneOrTwoUnderDoubleCoins) {
  Load();
  Collect("Coin");
  EXPECT_EQ(GameControll::coin, 1);
  Collect("Star");
  EXPECT_TRUE(itemAbsorb::doubleCoin);
  Collect("Coin");
  // 1 from the first coin plus 2 for this one under double coins.
  EXPECT_EQ(GameControll::coin, 3);
}

TEST_F(Pickups, ASecondPickupOfARunningPowerUpAddsOneDurationAndNoEntry) {
  ProtectedPrefs::SetInt(saved::m_LvL, 1);  // 15 s
  Load();
  Collect("Magnet");
  ASSERT_TRUE(Controller::iMagnet);
  EXPECT_EQ(Entries(), 1);
  Controller::cM = 5;  // five seconds into it (the runner, and its timers, stand still here)
  Collect("Magnet");
  // The second pickup extends the end from 15 s to 30 s and leaves the clock at 5, so 30 - 5 = 25.
  EXPECT_NEAR(Controller::magnetTime - Controller::cM, 25, 0.1f) << "25 s left";
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::m_LvL), 1) << "a pickup spends no stock";
}

TEST_F(Pickups, StockUsesNeedStockAndNoStockStartedOneRunningAndSpendTheirOwnKeys) {
  ProtectedPrefs::SetInt(saved::m_LvL, 1);
  ProtectedPrefs::SetInt(saved::b_LvL, 2);
  ProtectedPrefs::SetInt(saved::k_LvL, 0);
  Load();
  items->Botss();  // shoes spend k_LvL, which is empty
  EXPECT_FALSE(Controller::doubleJump);
  items->CiTie();
  EXPECT_TRUE(Controller::iMagnet);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::m_LvL), 0);
  EXPECT_EQ(items->TEXT1->text(), "0");
  // Key "1" holds 1 while a magnet started from stock runs, and 2 when none does.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("1"), 1);
  items->Kovera();  // flight spends b_LvL and shows it in TEXT3
  EXPECT_TRUE(Controller::iFly);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::b_LvL), 1);
  EXPECT_EQ(items->TEXT3->text(), "1");
  items->Kovera();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::b_LvL), 1) << "not while the one it started runs";
  // One entry for the magnet and one for the flight; the two refused calls added none.
  EXPECT_EQ(Entries(), 2);
  // Clearing the flag by hand ends the flight; the next step notices, writes 2 under key "2" and
  // removes the entry.
  Controller::iFly = false;
  engine.Step();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("2"), 2) << "the flight ended";
  EXPECT_EQ(Entries(), 1) << "its entry went with it";
}

TEST_F(Pickups, AStockUseDuringAPickedUpPowerUpStacksAnotherEntryWithoutResettingIt) {
  ProtectedPrefs::SetInt(saved::m_LvL, 3);
  Load();
  Collect("Magnet");
  // A nonzero clock makes a restart visible, since starting again would change it.
  Controller::cM = 2;  // two seconds into it
  ASSERT_EQ(engine::PlayerPrefs::GetInt("1"), 2) << "no stock-started magnet runs";
  items->CiTie();
  EXPECT_FLOAT_EQ(Controller::cM, 2) << "the running magnet is not started again";
  EXPECT_EQ(Entries(), 2);
}

TEST_F(Pickups, PanelEntriesShowTheirPictureDrainAndGo) {
  Load();
  Collect("Bots");
  ASSERT_EQ(Entries(), 1);
  ASSERT_TRUE(items->bPanel);
  ASSERT_TRUE(items->bIco2);
  EXPECT_EQ(items->bIco2->sprite()->texture, items->botIco);
  EXPECT_EQ(items->bIco2->sprite()->pivot, engine::Vector2(0, 0));
  // The shoes' clock belongs to the player, held still here: move it by hand.
  Controller::cJ = 5;
  engine.Step();
  // The bar empties over 9.7 s of the 10, so at 5 s it shows 1 - 5 / 9.7, about 0.485.
  EXPECT_NEAR(items->bIco->fillAmount(), 1 - 5 / (10 - 0.3f), 0.001f);
  // Past 9.7 the formula gives about -0.01, which must show as 0.
  Controller::cJ = 9.8f;
  engine.Step();
  EXPECT_FLOAT_EQ(items->bIco->fillAmount(), 0) << "empty 0.3 s before the end, clamped";
  Controller::doubleJump = false;  // what the clock does at 10 s
  engine.Step();
  EXPECT_FALSE(items->bPanel);
  EXPECT_EQ(Entries(), 0);
}

TEST_F(Pickups, DoubleCoinsCountDownWhilePaused) {
  Load();
  Collect("Star");
  GameControll::pause = true;
  engine.RunGameSeconds(10.2);
  EXPECT_FALSE(itemAbsorb::doubleCoin);
}

TEST_F(Pickups, TreasuresRaiseTheirCountersAndALampTheLampsShown) {
  Load();
  for (const ProtectedKey* key :
       {&saved::mBook, &saved::mPipe, &saved::mEmerald, &saved::mGold, &saved::mKalyan,
        &saved::mLamp, &saved::mRubin, &saved::mUrna, &saved::mVaza})
    EXPECT_TRUE(ProtectedPrefs::HasKey(*key)) << key->key << " is made at start";
  // Lamp stays last, because the texture check after the loop sees the effect of the latest
  // pickup.
  struct Case {
    const char* kind;
    const ProtectedKey& counter;
  } cases[] = {{"Book", saved::mBook},
               {"Gold", saved::mGold},
               {"Vaza", saved::mVaza},
               {"Lamp", saved::mLamp}};
  for (auto& c : cases) {
    // Read just before collecting, so the check holds whatever the counter started from.
    int before = ProtectedPrefs::GetInt(c.counter);
    Collect(c.kind);
    EXPECT_EQ(ProtectedPrefs::GetInt(c.counter), before + 1) << c.kind;
  }
  EXPECT_EQ(items->itemEffectMaterial->mainTexture(), items->lampEffectIco);
  engine.Step();
  auto* lamps = GameObject::Find("lamlCount")->GetComponent<engine::Text>();
  EXPECT_EQ(lamps->text(), "1");
}

}  // namespace
