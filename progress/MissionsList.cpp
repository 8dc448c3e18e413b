#include "progress/MissionsList.h"

#include "engine/codec/Codec.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SceneRefs.h"

namespace {

struct Mission {
  const char* count;
  int target;
  const char* flag;
  int reward;
  engine::Ref<engine::Text> MissionsList::*text;
  int MissionsList::*read;
};

constexpr Mission kTreasures[] = {
    {"mBook", 230, "mb", 10000, &MissionsList::book, &MissionsList::bc},
    {"mPipe", 300, "mp", 15000, &MissionsList::pipe, &MissionsList::pc},
    {"mEmerald", 350, "me", 25000, &MissionsList::emerald, &MissionsList::ec},
    {"mGold", 500, "mg", 50000, &MissionsList::gold, &MissionsList::gc},
    {"mKalyan", 550, "mk", 70000, &MissionsList::kalyan, &MissionsList::kc},
    {"mRubin", 650, "mr", 100000, &MissionsList::rubine, &MissionsList::rc},
    {"mUrna", 750, "mu", 180000, &MissionsList::urna, &MissionsList::uc},
    {"mVaza", 800, "mv", 250000, &MissionsList::vaze, &MissionsList::vc},
};
constexpr int kCoinTarget = 500000;
constexpr int kCoinReward = 350000;

constexpr const char* kDone = "compleit";

// Pays a reached mission unless its flag says it was paid.
void PayOnce(const char* flag, int reward) {
  if (ProtectedPrefs::GetInt(flag) != 0) return;
  ProtectedPrefs::SetInt(flag, 1);
  ProtectedPrefs::SetInt("Coins", ProtectedPrefs::GetInt("Coins") + reward);
}

}  // namespace

void MissionsList::Awake() {
  for (const char* flag : {"mb", "mp", "me", "mg", "mk", "mr", "mu", "mv", "cc"})
    if (!ProtectedPrefs::HasKey(flag)) ProtectedPrefs::SetInt(flag, 0);
}

void MissionsList::Start() {
  for (const Mission& m : kTreasures) this->*m.read = ProtectedPrefs::GetInt(m.count);
  for (const Mission& m : kTreasures) {
    if (this->*m.read >= m.target) {
      SetText(this->*m.text, kDone);
      PayOnce(m.flag, m.reward);
    } else {
      SetText(this->*m.text, engine::codec::FormatInt(ProtectedPrefs::GetInt(m.count)) + " / " +
                                 engine::codec::FormatInt(m.target));
    }
  }
  // After the treasure rewards of this pass, which may have lifted the balance over the mark.
  if (ProtectedPrefs::GetInt("Coins") >= kCoinTarget) {
    SetText(coincollect, kDone);
    PayOnce("cc", kCoinReward);
  } else {
    // A paid mission stays done, though the balance it was paid for has been spent since.
    SetText(coincollect, ProtectedPrefs::GetInt("cc") != 0 ? kDone : "0");
  }
}
