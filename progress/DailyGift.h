#pragma once
// The daily coin gift: 300, 900, 1500, 2000 and 5000 coins on consecutive calendar days, then
// the cycle starts again; a missed day starts it again too. The gift is claimed by itself when
// the component starts.
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

class DailyGift : public engine::Behaviour {
 public:
  // What LastGiftDateTime holds before any gift was claimed.
  static constexpr engine::LocalTime kNeverClaimed{
      std::chrono::local_days{std::chrono::year{1} / 1 / 1}};

  int DaysCount = 0;  // index of the next gift of the cycle
  int MaxDayCount = 5;
  engine::LocalTime LastGiftDateTime = kNeverClaimed;  // only its date counts
  bool CanUserGetGift = false;
  std::function<void(int)> OnUserWantGift;  // pays the gift of a day index

  // Scene settings. With UseOnlineTime the current time comes from a time service instead of
  // the device: a GET of OnlineTimeUrl answered with the current UTC time as an HTTP-date text
  // ("Tue, 22 Dec 2026 23:59:00 GMT"). Without a readable answer there is no gift that start.
  bool UseOnlineTime = false;
  std::string OnlineTimeUrl;
  double OnlineTimeTimeout = 10;  // seconds

  int coinGift = 0;  // the balance the gift is added to
  engine::Ref<engine::Text> giftText;
  engine::Ref<engine::Scrollbar> giftProgress;  // the cycle, shown by the handle's size

  void Awake() override;
  void Start() override;
  // Claims today's gift when it may be claimed; saves the cycle either way.
  void GetGift();
  void Save();
  void Load();

  LANERUNNER_OPERATIONS(DailyGift, GetGift)

 private:
  engine::Routine CheckAvailability(std::function<void(int)> reward);
  engine::Routine ClaimWhenChecked();
  void ShowDay(int index);

  engine::LocalTime now_{};  // the current time the check decided by
  bool checked_ = false;
};
