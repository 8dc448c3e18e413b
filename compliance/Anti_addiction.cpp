#include "compliance/Anti_addiction.h"

#include <chrono>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "host/calls/HostMethods.h"

namespace {

using namespace std::chrono;

// Every reading goes through the engine's clock, so a test or a launch can choose the day.
struct LocalReading {
  // All four values come from one reading, so date, weekday and time cannot fall on different
  // sides of midnight.
  engine::LocalTime at;
  year_month_day date;
  weekday day;
  hh_mm_ss<seconds> time;
};

LocalReading ReadLocalClock() {
  engine::LocalTime now = engine::Clock::Now();
  // Flooring to days gives local midnight, and the rest is the time of day: 20:15:30 leaves 20 h,
  // 15 min and 30 s.
  local_days today = floor<days>(now);
  return {now, year_month_day{today}, weekday{today}, hh_mm_ss<seconds>{now - today}};
}

// A failing host call leaves the game as it is: without a host nothing is restricted, and a
// panel whose exit cannot be asked for stays up.
void CallHostQuietly(HostMethods::Name method) {
  try {
    HostMethods::Call(method);
  } catch (const std::exception&) {
  }
}

bool Shown(const engine::Ref<engine::GameObject>& panel) {
  const engine::GameObject* p = panel.get();
  return p && p->activeInHierarchy();
}

}  // namespace

void Anti_addiction::Awake() { engine::KeepFirstAcrossLoads(Instance, this); }

void Anti_addiction::Block(const engine::Ref<engine::GameObject>& panel) {
  if (engine::GameObject* p = panel.get()) p->SetActive(true);
  // From this very frame: a swipe read later in it would still steer the runner.
  if (Blocking()) StandStill();
}

bool Anti_addiction::Blocking() const { return Shown(notRealNamePanel) || Shown(notAdultPanel); }

// A blocked player's game does not go on beneath the panel: nothing moves and no swipe, touch
// or key reaches it. The panel's exit button, a UI control, still takes its press.
void Anti_addiction::StandStill() {
  engine::Time::SetTimeScale(0);
  engine::Engine::Get().input().HoldGameInput(this);
}

void Anti_addiction::LateUpdate() {
  if (Blocking())
    StandStill();
  else
    engine::Engine::Get().input().ReleaseGameInput(this);
}

void Anti_addiction::OnDestroy() {
  if (engine::Engine* e = engine::Engine::current()) e->input().ReleaseGameInput(this);
}

void Anti_addiction::Start() {
  LocalReading local = ReadLocalClock();
  engine::Log::Info(std::to_string(local.time.hours().count()));
  engine::Log::Info(engine::FormatWeekday(local.at));
  CallHostQuietly("RealName");
}

void Anti_addiction::notRealName() {
  engine::Log::Info("未实名认证，游戏将退出");
  Block(notRealNamePanel);
}

void Anti_addiction::notAdult() {
  engine::Log::Info("用户为未成年人，检测是否为未成年人游戏时间");
  if (isHoliday() && isGameTime()) {
    Invoke("notAdult", 60);
    return;
  }
  engine::Log::Info("非未成年人游玩时间段，游戏将退出");
  Block(notAdultPanel);
}

bool Anti_addiction::isHoliday() {
  LocalReading local = ReadLocalClock();
  unsigned month = static_cast<unsigned>(local.date.month());
  unsigned day = static_cast<unsigned>(local.date.day());
  engine::Log::Info(std::to_string(day));
  engine::Log::Info("month:" + std::to_string(month) + "days:" + std::to_string(day));
  // The weekday is tested first, so the dates below matter only from Monday to Thursday: Wednesday
  // 8 October passes, Thursday 9 October does not.
  if (local.day == Friday || local.day == Saturday || local.day == Sunday) return true;
  return (month == 10 && day >= 1 && day <= 8) || (month == 1 && day == 1);
}

bool Anti_addiction::isGameTime() {
  hh_mm_ss<seconds> time = ReadLocalClock().time;
  long hour = time.hours().count();
  engine::Log::Info("当前时间为：" + std::to_string(hour) + "h" +
                    std::to_string(time.minutes().count()) + "m" +
                    std::to_string(time.seconds().count()) + "s");
  if (hour == 20) {
    engine::Log::Info("未成年人游玩时间段");
    return true;
  }
  engine::Log::Info("非未成年人游玩时间段");
  return false;
}

void Anti_addiction::VespExit() { CallHostQuietly("VespExit"); }
