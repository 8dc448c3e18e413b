/*
 * Tests the missions panel through what it leaves behind: the text of its lines, the coin balance
 * and the saved flags. A test writes counters and balance to the protected store, opens a new
 * panel and reads the results. The panel acts on the store as it starts, so a changed counter is
 * followed by another opening. One table drives the eight treasure missions, while the coin
 * mission has tests of its own because it depends on the balance that the treasures pay into.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "progress/MissionsList.h"
#include "progress/ProtectedPrefs.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using engine::GameObject;
using Line = engine::Ref<engine::Text> MissionsList::*;

// The line is a pointer to member, so one loop can read the matching text from whichever panel is
// open at the time.
struct Treasure {
  const ProtectedKey& count;
  int target;
  const ProtectedKey& flag;
  int reward;
  Line line;
};
const Treasure kTreasures[] = {
    {saved::mBook, 230, saved::mb, 10000, &MissionsList::book},
    {saved::mPipe, 300, saved::mp, 15000, &MissionsList::pipe},
    {saved::mEmerald, 350, saved::me, 25000, &MissionsList::emerald},
    {saved::mGold, 500, saved::mg, 50000, &MissionsList::gold},
    {saved::mKalyan, 550, saved::mk, 70000, &MissionsList::kalyan},
    {saved::mRubin, 650, saved::mr, 100000, &MissionsList::rubine},
    {saved::mUrna, 750, saved::mu, 180000, &MissionsList::urna},
    {saved::mVaza, 800, saved::mv, 250000, &MissionsList::vaze},
};

class Missions : public ProgressFixture {
 protected:
  // The panel as it starts when its scene loads.
  MissionsList* OpenPanel() {
    // On the first call there is nothing to destroy. Later calls remove the old panel and give the
    // engine a frame before the new one is built.
    if (panel) engine::Destroy(panel->gameObject());
    engine.Step();
    panel = GameObject::Create("Missions")->AddComponent<MissionsList>();
    // The lines are filled in before the next step, so the panel finds them in place when it
    // starts.
    for (Line l : {&MissionsList::book, &MissionsList::pipe, &MissionsList::emerald,
                   &MissionsList::gold, &MissionsList::kalyan, &MissionsList::rubine,
                   &MissionsList::urna, &MissionsList::vaze, &MissionsList::coincollect})
      panel->*l = GameObject::CreateUI("Line", panel->transform())->AddComponent<engine::Text>();
    engine.Step();
    return panel;
  }
  // Needs an earlier OpenPanel(), since panel is null until then.
  std::string Text(Line l) const { return (panel->*l)->text(); }
  MissionsList* panel = nullptr;
};

TEST_F(Missions, AFreshInstallCreatesEveryFlagAndShowsEveryTarget) {
  OpenPanel();
  for (const ProtectedKey* flag : {&saved::mb, &saved::mp, &saved::me, &saved::mg, &saved::mk,
                                   &saved::mr, &saved::mu, &saved::mv, &saved::cc}) {
    EXPECT_TRUE(ProtectedPrefs::HasKey(*flag)) << flag->key;
    // The fallback 9 differs from the expected 0, so a flag that cannot be read fails here.
    EXPECT_EQ(ProtectedPrefs::GetInt(*flag, 9), 0) << flag->key;
  }
  for (const Treasure& t : kTreasures)
    EXPECT_EQ(Text(t.line), "0 / " + std::to_string(t.target)) << t.count.key;
  EXPECT_EQ(Text(&MissionsList::coincollect), "0");
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 0);
}

TEST_F(Missions, EachTreasureMissionPaysOnceWhenItsTargetIsReached) {
  for (const Treasure& t : kTreasures) {
    // Each row starts from an empty store, so no count, flag or reward carries over from the row
    // before.
    ProtectedPrefs::DeleteAll();
    ProtectedPrefs::SetInt(saved::Coins, 1000);
    ProtectedPrefs::SetInt(t.count, t.target - 1);
    OpenPanel();
    EXPECT_EQ(Text(t.line), std::to_string(t.target - 1) + " / " + std::to_string(t.target));
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 1000) << t.count.key;
    // With the other counters wiped, the sum equals the one that was set: 229 for the first row.
    EXPECT_EQ(panel->bc + panel->pc + panel->ec + panel->gc + panel->kc + panel->rc + panel->uc +
                  panel->vc,
              t.target - 1);

    ProtectedPrefs::SetInt(t.count, t.target);
    OpenPanel();
    EXPECT_EQ(Text(t.line), "compleit") << t.count.key;
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 1000 + t.reward) << t.count.key;
    EXPECT_EQ(ProtectedPrefs::GetInt(t.flag), 1);

    // The store is not wiped here, so the flag from the payment is still set. In the first row 270
    // pieces must leave the balance at 11000.
    ProtectedPrefs::SetInt(t.count, t.target + 40);
    OpenPanel();
    EXPECT_EQ(Text(t.line), "compleit") << "a paid mission stays done";
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 1000 + t.reward) << t.count.key << " pays once";
  }
}

TEST_F(Missions, AVaseRewardThatLiftsTheBalanceOverTheMarkPaysTheCoinMissionInTheSamePass) {
  // The balance starts 5000 short of the 500000 mark. The vase reward lifts it to 745000, and the
  // coin mission then adds 350000 to make 1095000, all from one opening.
  ProtectedPrefs::SetInt(saved::Coins, 495000);
  ProtectedPrefs::SetInt(saved::mVaza, 800);
  OpenPanel();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 495000 + 250000 + 350000);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::mv), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::cc), 1);
  EXPECT_EQ(Text(&MissionsList::coincollect), "compleit");
  OpenPanel();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 495000 + 250000 + 350000);
}

TEST_F(Missions, TheCoinMissionLooksAtTheBalanceEachTimeAndStaysDoneOncePaid) {
  // The rows sit on both sides of the mark: 499999 pays nothing, 500000 becomes 850000. With the
  // flag already set the line reads done and the balance stays put, even at 10 coins.
  struct Case {
    int coins, cc;
    const char* line;
    int coinsAfter;
  } cases[] = {{499999, 0, "0", 499999},
               {500000, 0, "compleit", 850000},
               {500000, 1, "compleit", 500000},
               {10, 1, "compleit", 10},
               {499999, 1, "compleit", 499999}};
  for (auto& c : cases) {
    ProtectedPrefs::DeleteAll();
    ProtectedPrefs::SetInt(saved::Coins, c.coins);
    ProtectedPrefs::SetInt(saved::cc, c.cc);
    OpenPanel();
    EXPECT_EQ(Text(&MissionsList::coincollect), c.line) << c.coins;
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), c.coinsAfter) << c.coins;
  }
}

}  // namespace
