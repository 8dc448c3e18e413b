/*
 * Checks the saved counts against fixed targets once per start and pays each reached mission one
 * time. Awake creates missing flags as 0; Start walks the table, writes progress or the done text,
 * and leaves payment to PayOnce. Flags and balance both live in ProtectedPrefs, so a mission paid
 * in one session is not paid again in the next.
 */
#include "progress/MissionsList.h"

#include "engine/codec/Codec.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SceneRefs.h"

namespace {

struct Mission {
  const ProtectedKey* count;
  int target;
  const ProtectedKey* flag;
  int reward;
  // Member pointers tie a row to its text and counter in MissionsList, so one loop serves the
  // whole table.
  engine::Ref<engine::Text> MissionsList::*text;
  int MissionsList::*read;
};

constexpr Mission kTreasures[] = {
    {&saved::mBook, 230, &saved::mb, 10000, &MissionsList::book, &MissionsList::bc},
    {&saved::mPipe, 300, &saved::mp, 15000, &MissionsList::pipe, &MissionsList::pc},
    {&saved::mEmerald, 350, &saved::me, 25000, &MissionsList::emerald, &MissionsList::ec},
    {&saved::mGold, 500, &saved::mg, 50000, &MissionsList::gold, &MissionsList::gc},
    {&saved::mKalyan, 550, &saved::mk, 70000, &MissionsList::kalyan, &MissionsList::kc},
    {&saved::mRubin, 650, &saved::mr, 100000, &MissionsList::rubine, &MissionsList::rc},
    {&saved::mUrna, 750, &saved::mu, 180000, &MissionsList::urna, &MissionsList::uc},
    {&saved::mVaza, 800, &saved::mv, 250000, &MissionsList::vaze, &MissionsList::vc},
};
constexpr int kCoinTarget = 500000;
constexpr int kCoinReward = 350000;

constexpr const char* kDone = "compleit";

// Pays a reached mission unless its flag says it was paid.
void PayOnce(const ProtectedKey& flag, int reward) {
  if (ProtectedPrefs::GetInt(flag) != 0) return;
  ProtectedPrefs::SetInt(flag, 1);
  // The balance is read afresh for each payment, so the rewards of one pass add up: 10000 and
  // 15000 raise it by 25000.
  ProtectedPrefs::SetInt(saved::Coins, ProtectedPrefs::GetInt(saved::Coins) + reward);
}

}  // namespace

void MissionsList::Awake() {
  for (const ProtectedKey* flag : {&saved::mb, &saved::mp, &saved::me, &saved::mg, &saved::mk,
                                   &saved::mr, &saved::mu, &saved::mv, &saved::cc})
    if (!ProtectedPrefs::HasKey(*flag)) ProtectedPrefs::SetInt(*flag, 0);
}

void MissionsList::Start() {
  for (const Mission& m : kTreasures) this->*m.read = ProtectedPrefs::GetInt(*m.count);
  for (const Mission& m : kTreasures) {
    // Reaching the target exactly is enough: 229 books show "229 / 230", and 230 complete the
    // mission.
    if (this->*m.read >= m.target) {
      SetText(this->*m.text, kDone);
      PayOnce(*m.flag, m.reward);
    } else {
      SetText(this->*m.text, engine::codec::FormatInt(ProtectedPrefs::GetInt(*m.count)) + " / " +
                                 engine::codec::FormatInt(m.target));
    }
  }
  // After the treasure rewards of this pass, which may have lifted the balance over the mark.
  if (ProtectedPrefs::GetInt(saved::Coins) >= kCoinTarget) {
    SetText(coincollect, kDone);
    // With 490000 coins before the pass, the 10000 for the books reaches the target, and this
    // payment brings the balance to 850000.
    PayOnce(saved::cc, kCoinReward);
  } else {
    // A paid mission stays done, though the balance it was paid for has been spent since.
    SetText(coincollect, ProtectedPrefs::GetInt(saved::cc) != 0 ? kDone : "0");
  }
}
