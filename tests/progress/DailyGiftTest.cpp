/*
 * Takes the daily gift through a series of dates and checks the coins, the day of the cycle, the
 * saved date and what the panel shows. StartGift builds a new gift over the same saved keys, so
 * each call stands for another menu load and only the store carries the cycle on. The date comes
 * from a clock set by hand or from a local HTTP server; in the second case the claim ends later,
 * and UntilSaved steps the engine until the DaysCount key appears, which is why tests delete that
 * key before waiting. The last tests cover the gift pack, bought through the host while game time
 * stands still.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "progress/Buygift.h"
#include "progress/DailyGift.h"
#include "progress/ProtectedPrefs.h"
#include "tests/engine/net/HttpPeer.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using engine::GameObject;
using engine::LocalTime;

// A text that does not parse fails the test but still yields a default time, so the caller goes on
// without an exception.
LocalTime At(const char* text) {
  auto t = engine::ParseDateTime(text);
  EXPECT_TRUE(t.has_value()) << text;
  return t.value_or(LocalTime{});
}

// Adds a gift panel made in code to the common fixture; the saved keys outlast each panel within a
// test.
class Gift : public ProgressFixture {
 protected:
  // The gift as it starts when the menu loads; the line shows "—" until a gift is shown.
  DailyGift* StartGift(bool online = false, std::string url = {}, double timeout = 10) {
    // The previous gift is destroyed and a step run before the next is made, so that two gifts do
    // not act on the same keys.
    if (gift) engine::Destroy(gift->gameObject());
    engine.Step();
    GameObject* go = GameObject::Create("DailyGift");
    go->SetActive(false);
    gift = go->AddComponent<DailyGift>();
    gift->UseOnlineTime = online;
    gift->OnlineTimeUrl = std::move(url);
    gift->OnlineTimeTimeout = timeout;
    gift->giftText = text =
        GameObject::CreateUI("GiftText", go->transform())->AddComponent<engine::Text>();
    text->SetText("—");
    GameObject* bar = GameObject::CreateUI("GiftProgress", go->transform());
    gift->giftProgress = progress = bar->AddComponent<engine::Scrollbar>();
    // Starts at zero, so a size seen later was set by the gift.
    progress->SetSize(0);
    go->SetActive(true);  // set-up runs now, with the settings in place
    engine.Step();
    return gift;
  }
  // Real time for the peer to answer; the bound only keeps a broken build from hanging.
  void UntilSaved() {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The key serves as the signal that a claim is over: it is written after a payment and also,
    // as 0, when no time could be read.
    while (!ProtectedPrefs::HasKey(saved::DaysCount) && std::chrono::steady_clock::now() < giveUp) {
      engine.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine.Step();
  }

  DailyGift* gift = nullptr;
  // StartGift sets these anew; the objects themselves belong to the engine's scene.
  engine::Text* text = nullptr;
  engine::Scrollbar* progress = nullptr;
};

TEST_F(Gift, PaysOnceACalendarDayOverAFiveDayCycleThatAMissedDayRestarts) {
  // Each row continues from the keys the row before left. 23:59 on the 22nd and 00:01 on the 23rd
  // are two minutes apart yet two claims, since calendar days count, not 24 hours. The fifth day
  // saves 0, so a later start that day shows "—" and the 27th begins again at 300. The 28th and
  // 30th are missed, so the 29th and 31st each pay day 1, while 1 January follows the 31st and
  // pays day 2.
  struct Start {
    const char* now;
    int paid;
    const char* line;
    float size;
    int daysCount;
    const char* last;  // the saved long date
  } starts[] = {
      {"2026-12-22T10:00:00", 300, "第1天: 奖励 + 300金币", 0.2f, 1, "Tuesday, 22 December 2026"},
      {"2026-12-22T23:59:00", 0, "第1天: 奖励 + 300金币", 0.2f, 1, "Tuesday, 22 December 2026"},
      {"2026-12-23T00:01:00", 900, "第2天: 奖励 + 900金币", 0.4f, 2, "Wednesday, 23 December 2026"},
      {"2026-12-24T23:00:00", 1500, "第3天: 奖励 + 1500金币", 0.6f, 3,
       "Thursday, 24 December 2026"},
      {"2026-12-25T00:00:00", 2000, "第4天: 奖励 + 2000金币", 0.8f, 4, "Friday, 25 December 2026"},
      {"2026-12-26T08:00:00", 5000, "第5天: 奖励 + 5000金币", 1.0f, 0,
       "Saturday, 26 December 2026"},
      {"2026-12-26T09:00:00", 0, "—", 0, 0, "Saturday, 26 December 2026"},
      {"2026-12-27T08:00:00", 300, "第1天: 奖励 + 300金币", 0.2f, 1, "Sunday, 27 December 2026"},
      {"2026-12-29T08:00:00", 300, "第1天: 奖励 + 300金币", 0.2f, 1, "Tuesday, 29 December 2026"},
      {"2026-12-31T23:59:00", 300, "第1天: 奖励 + 300金币", 0.2f, 1, "Thursday, 31 December 2026"},
      {"2027-01-01T00:01:00", 900, "第2天: 奖励 + 900金币", 0.4f, 2, "Friday, 01 January 2027"},
  };
  ProtectedPrefs::SetInt(saved::Coins, 50);
  // Adds up over the rows: after the first five paying days it is 50 + 9700 = 9750, and at the end
  // 11550.
  int balance = 50;
  for (auto& s : starts) {
    engine::Clock::Set(At(s.now));
    StartGift();
    balance += s.paid;
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), balance) << s.now;
    EXPECT_EQ(text->text(), s.line) << s.now;
    EXPECT_FLOAT_EQ(progress->size(), s.size) << s.now;
    // The default of -1 separates a missing key from the 0 that ends a cycle.
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::DaysCount, -1), s.daysCount) << s.now;
    EXPECT_EQ(ProtectedPrefs::GetString(saved::LastGiftDateTime), s.last) << s.now;
    EXPECT_FALSE(gift->CanUserGetGift);
  }
  // A button press on the same day pays nothing more.
  gift->GetGift();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), balance);
}

// There is no coins key at all here: the missing balance counts as 0 and the gift creates it.
TEST_F(Gift, AFirstStartWithoutABalanceSavesTheFirstDay) {
  engine::Clock::Set(At("2026-12-22T10:00:00"));
  StartGift();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 300);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::DaysCount), 1);
  EXPECT_EQ(text->text(), "第1天: 奖励 + 300金币");
  EXPECT_FLOAT_EQ(progress->size(), 0.2f);
}

TEST_F(Gift, ADateThatDoesNotReadBackCountsAsNeverClaimed) {
  struct Case {
    const char* stored;
    int paid;
  } cases[] = {{"garbage", 300},
               {"Monday, 22 December 2026", 300},  // wrong weekday
               {"", 300},
               {"Monday, 21 December 2026", 2000}};  // a good yesterday continues the cycle
  engine::Clock::Set(At("2026-12-22T10:00:00"));
  for (auto& c : cases) {
    // With the coins gone as well, the balance afterwards is exactly what this case paid.
    ProtectedPrefs::DeleteAll();
    // Three days claimed: a readable date of yesterday leads on to day 4 and 2000 coins, while an
    // unreadable one falls back to day 1 and 300.
    ProtectedPrefs::SetInt(saved::DaysCount, 3);
    ProtectedPrefs::SetString(saved::LastGiftDateTime, c.stored);
    StartGift();
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), c.paid) << c.stored;
    EXPECT_EQ(ProtectedPrefs::GetString(saved::LastGiftDateTime), "Tuesday, 22 December 2026");
  }
}

// Each route is one kind of answer. "/next-day" ends in a line break that must not spoil the
// parsing, and "/broken" sends a perfectly readable date with status 503, so only the status can
// make it fail.
void TimeRoutes(nettest::HttpPeer& peer, httplib::Server& s) {
  s.Get("/next-day", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("Wed, 23 Dec 2026 12:00:00 GMT\r\n", "text/plain");
  });
  s.Get("/same-day", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("Tue, 22 Dec 2026 12:00:00 GMT", "text/plain");
  });
  s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  s.Get("/words", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("the time is now", "text/plain");
  });
  s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content("Wed, 23 Dec 2026 12:00:00 GMT", "text/plain");
  });
  s.Get("/hold", [&peer](const httplib::Request&, httplib::Response&) { peer.Hold(); });
}

// Starts with the saved date and the device clock on the same day, so by the device no gift is due
// and a payment has to come from the service's date.
class OnlineGift : public Gift {
 protected:
  OnlineGift() {
    // Claimed yesterday by the service's clock: noon UTC is the 23rd in every time zone from
    // UTC-11 to UTC+11.
    ProtectedPrefs::SetInt(saved::Coins, 100);
    ProtectedPrefs::SetInt(saved::DaysCount, 1);
    ProtectedPrefs::SetString(saved::LastGiftDateTime, "Tuesday, 22 December 2026");
    engine::Clock::Set(At("2026-12-22T12:00:00"));  // the device says: the same day
  }
  nettest::HttpPeer peer{TimeRoutes};
};

TEST_F(OnlineGift, TheServicesDateDecidesAndIsTheDateSaved) {
  StartGift(true, peer.Url("/next-day"));
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 100) << "the claim waits for the answer";
  // The balance must be read when the answer arrives. One remembered from the start would give 100
  // + 900 = 1000 and lose the coins added here; the right result is 11000.
  ProtectedPrefs::SetInt(saved::Coins, 10100);  // a mission paid meanwhile stays paid
  ProtectedPrefs::DeleteKey(saved::DaysCount);  // the claim writes it again
  UntilSaved();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 10100 + 900);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::DaysCount), 2);
  EXPECT_EQ(ProtectedPrefs::GetString(saved::LastGiftDateTime), "Wednesday, 23 December 2026");
  EXPECT_EQ(text->text(), "第2天: 奖励 + 900金币");

  // The device a day ahead cannot claim what the service says was claimed today.
  engine::Clock::Set(At("2026-12-24T12:00:00"));
  ProtectedPrefs::SetString(saved::LastGiftDateTime, "Tuesday, 22 December 2026");
  ProtectedPrefs::DeleteKey(saved::DaysCount);
  ProtectedPrefs::SetInt(saved::Coins, 100);
  StartGift(true, peer.Url("/same-day"));
  // Deleted once more after the start, so that a write made during the start cannot end the wait
  // before the answer is in.
  ProtectedPrefs::DeleteKey(saved::DaysCount);
  UntilSaved();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 100);
  EXPECT_EQ(ProtectedPrefs::GetString(saved::LastGiftDateTime), "Tuesday, 22 December 2026");
}

// By the device clock, the 22nd, a claim would be due, since the saved date is the 21st. The
// unchanged 100 coins therefore show that the device's date does not step in when the service
// fails. The saved date stays too, and only the day count goes back to 0.
TEST_F(OnlineGift, WithoutAReadableTimeThereIsNoGiftAndTheCycleStartsAgain) {
  struct Case {
    const char* name;
    std::string url;
    // Only the route that holds its answer gets a short limit, which keeps the test from waiting
    // 10 s.
    double timeout;
  } cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::RefusedPort()) + "/next-day", 10},
      {"error status", peer.Url("/broken"), 10},
      {"empty answer", peer.Url("/empty"), 10},
      {"no date", peer.Url("/words"), 10},
      {"timeout", peer.Url("/hold"), 0.3},
  };
  for (auto& c : cases) {
    ProtectedPrefs::SetInt(saved::Coins, 100);
    ProtectedPrefs::SetString(saved::LastGiftDateTime, "Monday, 21 December 2026");
    ProtectedPrefs::DeleteKey(saved::DaysCount);
    // Each case starts with an empty log.
    log.sink().Clear();
    StartGift(true, c.url, c.timeout);
    UntilSaved();
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 100) << c.name;
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::DaysCount, -1), 0) << c.name;
    EXPECT_EQ(text->text(), "—") << c.name << ": no message";
    EXPECT_FALSE(gift->CanUserGetGift) << c.name;
    EXPECT_EQ(ProtectedPrefs::GetString(saved::LastGiftDateTime), "Monday, 21 December 2026")
        << c.name;
  }
}

TEST_F(Gift, WithOnlineTimeOffNoRequestIsMade) {
  engine::Clock::Set(At("2026-12-22T10:00:00"));
  StartGift(false, "http://127.0.0.1:1/never");
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Coins), 300)
      << "claimed in the first frame, without waiting";
}

// The time scale is shared beyond the fixture, so the destructor sets it back to 1 for the tests
// that follow, whether or not the panel was closed.
class GiftPack : public ProgressFixture {
 protected:
  GiftPack() {
    panel = GameObject::Create("GiftPanel");
    pack = panel->AddComponent<Buygift>();
    pack->GiftPanel = panel;
    // Lets the component start up while the clock still runs; the pause comes only afterwards.
    engine.Step();
    engine::Time::SetTimeScale(0);  // as the run opens it
  }
  ~GiftPack() override { engine::Time::SetTimeScale(1); }
  GameObject* panel = nullptr;
  Buygift* pack = nullptr;
};

TEST_F(GiftPack, BuyingGrantsAtOnceAndGivesTheGameItsClockBack) {
  EXPECT_EQ(Buygift::Instance.get(), pack);
  // A stock already there shows that the pack adds: 2 + 5 = 7, while the missing keys count as 0
  // and end at 5.
  ProtectedPrefs::SetInt(saved::m_LvL, 2);
  pack->BagGift();
  EXPECT_EQ(CallsMade(), std::vector<std::string>{"BagGift()"});
  EXPECT_TRUE(log.Contains("购买大礼包"));
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::mLamp), 5);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::m_LvL), 7);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::b_LvL), 5);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::k_LvL), 5);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GiftPack, AHostWithoutTheMethodGrantsNothingAndLeavesThePanelUp) {
  // Takes the method away from the host, so the call throws before anything is granted, the panel
  // is hidden or the clock restarted. ClosePanel needs no host and still gets the player out.
  Without({"BagGift"});
  EXPECT_THROW(pack->BagGift(), engine::NoSuchHostMethod);
  EXPECT_FALSE(ProtectedPrefs::HasKey(saved::mLamp));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  pack->ClosePanel();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
