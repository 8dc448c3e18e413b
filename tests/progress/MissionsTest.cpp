/*
 * Checks the missions panel, which reads the saved treasure counts and the coin balance, pays each
 * mission once and writes its progress line. A test saves the counts first and then opens the
 * panel, since the work is done as the panel starts. Opening it again stands for a later visit,
 * and the saved flags are what carry a payment from one visit to the next.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "progress/MissionsList.h"
#include "progress/ProtectedPrefs.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using engine::GameObject;
using Line = engine::Ref<engine::Text> MissionsList::*;

// A treasure mission: the key of its saved count, the count that completes it, the key that marks
// it paid, the coins it pays and the panel's text for it.
struct Treasure {
  const char* count;
  int target;
  const char* flag;
  int reward;
  Line line;
};
const Treasure kTreasures[] = {
    {"mBook", 230, "mb", 10000, &MissionsList::book},
    {"mPipe", 300, "mp", 15000, &MissionsList::pipe},
    {"mEmerald", 350, "me", 25000, &MissionsList::emerald},
    {"mGold", 500, "mg", 50000, &MissionsList::gold},
    {"mKalyan", 550, "mk", 70000, &MissionsList::kalyan},
    {"mRubin", 650, "mr", 100000, &MissionsList::rubine},
    {"mUrna", 750, "mu", 180000, &MissionsList::urna},
    {"mVaza", 800, "mv", 250000, &MissionsList::vaze},
};

class Missions : public ProgressFixture {
 protected:
  // The panel as it starts when its scene loads.
  MissionsList* OpenPanel() {
    // The old panel is destroyed and a frame run before the new one is made, so that two panels
    // never work on the same saved keys.
    if (panel) engine::Destroy(panel->gameObject());
    engine.Step();
    panel = GameObject::Create("Missions")->AddComponent<MissionsList>();
    // The lines must be set before the step below, in which the new panel starts and writes to
    // them.
    for (Line l : {&MissionsList::book, &MissionsList::pipe, &MissionsList::emerald,
                   &MissionsList::gold, &MissionsList::kalyan, &MissionsList::rubine,
                   &MissionsList::urna, &MissionsList::vaze, &MissionsList::coincollect})
      panel->*l = GameObject::CreateUI("Line", panel->transform())->AddComponent<engine::Text>();
    engine.Step();
    return panel;
  }
  std::string Text(Line l) const { return (panel->*l)->text(); }
  MissionsList* panel = nullptr;
};

TEST_F(Missions, AFreshInstallCreatesEveryFlagAndShowsEveryTarget) {
  OpenPanel();
  for (const char* flag : {"mb", "mp", "me", "mg", "mk", "mr", "mu", "mv", "cc"}) {
    EXPECT_TRUE(ProtectedPrefs::HasKey(flag)) << flag;
    EXPECT_EQ(ProtectedPrefs::GetInt(flag, 9), 0) << flag;
  }
  for (const Treasure& t : kTreasures)
    EXPECT_EQ(Text(t.line), "0 / " + std::to_string(t.target)) << t.count;
  EXPECT_EQ(Text(&MissionsList::coincollect), "0");
  EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 0);
}

TEST_F(Missions, EachTreasureMissionPaysOnceWhenItsTargetIsReached) {
  for (const Treasure& t : kTreasures) {
    ProtectedPrefs::DeleteAll();
    // Starting at 1000 keeps even the largest treasure reward, 250000, well under the 500000 of
    // the coin mission, so its payment cannot blur the sums.
    ProtectedPrefs::SetInt("Coins", 1000);
    // For "mBook" the three visits save 229, 230 and 270: the line reads "229 / 230", then
    // "compleit", and the balance goes from 1000 to 11000 and stays there.
    ProtectedPrefs::SetInt(t.count, t.target - 1);
    OpenPanel();
    EXPECT_EQ(Text(t.line), std::to_string(t.target - 1) + " / " + std::to_string(t.target));
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1000) << t.count;
    // Only one count is saved after DeleteAll, so the other seven fields must be 0 and the sum
    // equals that count.
    EXPECT_EQ(panel->bc + panel->pc + panel->ec + panel->gc + panel->kc + panel->rc + panel->uc +
                  panel->vc,
              t.target - 1);

    ProtectedPrefs::SetInt(t.count, t.target);
    OpenPanel();
    EXPECT_EQ(Text(t.line), "compleit") << t.count;
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1000 + t.reward) << t.count;
    EXPECT_EQ(ProtectedPrefs::GetInt(t.flag), 1);

    ProtectedPrefs::SetInt(t.count, t.target + 40);
    OpenPanel();
    EXPECT_EQ(Text(t.line), "compleit") << "a paid mission stays done";
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 1000 + t.reward) << t.count << " pays once";
  }
}

// 495000 is below the coin mission's 500000, but the vase reward makes it 745000 before the coin
// mission looks, and its 350000 brings the total to 1095000. On the second visit both flags are
// set and nothing is paid.
TEST_F(Missions, AVaseRewardThatLiftsTheBalanceOverTheMarkPaysTheCoinMissionInTheSamePass) {
  ProtectedPrefs::SetInt("Coins", 495000);
  ProtectedPrefs::SetInt("mVaza", 800);
  OpenPanel();
  EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 495000 + 250000 + 350000);
  EXPECT_EQ(ProtectedPrefs::GetInt("mv"), 1);
  EXPECT_EQ(ProtectedPrefs::GetInt("cc"), 1);
  EXPECT_EQ(Text(&MissionsList::coincollect), "compleit");
  OpenPanel();
  EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 495000 + 250000 + 350000);
}

TEST_F(Missions, TheCoinMissionLooksAtTheBalanceEachTimeAndStaysDoneOncePaid) {
  // An unpaid mission compares the balance with 500000: 499999 shows "0" and pays nothing, 500000
  // pays 350000. With cc at 1 the balance no longer matters, so even 10 coins read "compleit".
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
    ProtectedPrefs::SetInt("Coins", c.coins);
    ProtectedPrefs::SetInt("cc", c.cc);
    OpenPanel();
    EXPECT_EQ(Text(&MissionsList::coincollect), c.line) << c.coins;
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), c.coinsAfter) << c.coins;
  }
}

}  // namespace
