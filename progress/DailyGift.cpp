/*
 * Decides once per start whether a coin gift is due, pays it and stores the place in the cycle.
 * Awake starts the check, which loads the saved cycle, fixes the current time and sets checked_
 * last; Start runs a second routine that waits for that flag and then claims. The payment goes
 * through OnUserWantGift, and now_ serves both the decision and the date saved with the claim.
 */
#include "progress/DailyGift.h"

#include <optional>

#include "engine/net/HttpDate.h"
#include "engine/net/WebRequest.h"
#include "progress/ProtectedPrefs.h"
#include "progress/SceneRefs.h"

namespace {

struct Day {
  int coins;
  const char* text;
  float size;
};
constexpr Day kDays[] = {
    {300, "第1天: 奖励 + 300金币", 0.2f},   {900, "第2天: 奖励 + 900金币", 0.4f},
    {1500, "第3天: 奖励 + 1500金币", 0.6f}, {2000, "第4天: 奖励 + 2000金币", 0.8f},
    {5000, "第5天: 奖励 + 5000金币", 1.0f},
};
constexpr int kDayCount = 5;

}  // namespace

void DailyGift::Awake() {
  if (ProtectedPrefs::HasKey(saved::Coins)) coinGift = ProtectedPrefs::GetInt(saved::Coins);
  auto reward = [this](int day) {
    if (day < 0 || day >= kDayCount) return;
    ProtectedPrefs::SetInt(saved::Coins, coinGift + kDays[day].coins);
    ShowDay(day);
  };
  StartRoutine(CheckAvailability(reward));
}

void DailyGift::Start() { StartRoutine(ClaimWhenChecked()); }

engine::Routine DailyGift::CheckAvailability(std::function<void(int)> reward) {
  Load();
  OnUserWantGift = std::move(reward);
  now_ = engine::Clock::Now();
  if (UseOnlineTime) {
    auto request = engine::WebRequest::Get(OnlineTimeUrl, {.timeoutSeconds = OnlineTimeTimeout});
    co_await engine::WaitForRequest(request);
    std::optional<std::chrono::sys_seconds> utc;
    if (request->succeeded() && !request->text().empty())
      utc = engine::ParseHttpDate(request->text());
    if (!utc) {
      // No readable time counts as a break in the cycle: GetGift then pays nothing but still saves
      // this 0.
      DaysCount = 0;
      CanUserGetGift = false;
      checked_ = true;
      co_return;
    }
    // Days are compared in local time, so a new gift day begins at local midnight, not at midnight
    // UTC.
    now_ = engine::Clock::ToLocal(*utc);
    // Rewards paid while the service was asked (missions, at the same start) stay paid.
    if (ProtectedPrefs::HasKey(saved::Coins)) coinGift = ProtectedPrefs::GetInt(saved::Coins);
  }
  using std::chrono::days;
  using std::chrono::floor;
  const auto today = floor<days>(now_);
  const auto last = floor<days>(LastGiftDateTime);
  if (today - days{1} == last) {
    CanUserGetGift = true;
  } else if (today == last) {
    CanUserGetGift = false;
  } else {
    // Also taken on the very first start, when the last claim is kNeverClaimed.
    DaysCount = 0;
    CanUserGetGift = true;
  }
  checked_ = true;
}

engine::Routine DailyGift::ClaimWhenChecked() {
  if (!checked_) co_await engine::WaitUntil([this] { return checked_; });
  GetGift();
  const int d = ProtectedPrefs::GetInt(saved::DaysCount);
  // After a claim the stored number is already the next index, so 3 shows the third day's text
  // (index 2). A stored 0 shows nothing here; the fifth gift's text comes from the reward action
  // itself.
  if (d >= 1 && d <= kDayCount) ShowDay(d - 1);
}

void DailyGift::GetGift() {
  if (CanUserGetGift) {
    if (OnUserWantGift) OnUserWantGift(DaysCount);
    // After the fifth gift 4 becomes 5, which wraps to 0.
    if (++DaysCount >= MaxDayCount) DaysCount = 0;
    LastGiftDateTime = now_;
    CanUserGetGift = false;
  }
  Save();
}

void DailyGift::Save() {
  ProtectedPrefs::SetInt(saved::DaysCount, DaysCount);
  ProtectedPrefs::SetString(saved::LastGiftDateTime, engine::FormatLongDate(LastGiftDateTime));
}

void DailyGift::Load() {
  DaysCount = ProtectedPrefs::GetInt(saved::DaysCount, 0);
  if (ProtectedPrefs::HasKey(saved::LastGiftDateTime)) {
    auto day = engine::ParseLongDate(ProtectedPrefs::GetString(saved::LastGiftDateTime));
    LastGiftDateTime = day ? engine::LocalTime(*day) : kNeverClaimed;
  }
}

void DailyGift::ShowDay(int index) {
  SetText(giftText, kDays[index].text);
  if (engine::Scrollbar* bar = giftProgress.get()) bar->SetSize(kDays[index].size);
}
