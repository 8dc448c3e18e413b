/*
 * Drives the shop component as the running game does. Operations go by name to the preview object,
 * host answers are posted as messages, and an engine step lets the component take them in. The
 * tests then read back the labels, the two buttons, the active outfit objects, the saved keys and
 * the recorded host calls. Whatever has to be in place from the start, such as saved keys or the
 * tip, is set before Open(), because opening already runs two frames. Rows of the tables build on
 * what earlier rows left behind, so their order matters.
 */
#include <gtest/gtest.h>

#include "tests/progress/ShopFixture.h"

namespace {

using Names = std::set<std::string>;

class Shop : public ShopFixture {};

struct BrowseStep {
  const char* press;  // an operation of the shop, "" for none
  int times;
  const char* name;
  // For an owned item the label is expected to keep what it already held: empty in the first step,
  // 领取 from the character browsed before in the helmet step.
  const char* price;
  bool owned;   // the select button shows in place of the buy button
  Names shown;  // exactly these outfit objects are on the preview
};

// Reads only the expectations of a step, not its press and times, so a caller that has pressed the
// buttons itself can pass "" and 0. The two buttons are checked as opposites: exactly one of them
// shows.
void Check(Shop& t, const BrowseStep& s, const std::string& where) {
  EXPECT_EQ(t.clothName->text(), s.name) << where;
  EXPECT_EQ(t.price->text(), s.price) << where;
  EXPECT_EQ(t.select->activeSelf(), s.owned) << where;
  EXPECT_EQ(t.buy->activeSelf(), !s.owned) << where;
  EXPECT_EQ(t.Shown(), s.shown) << where;
}

TEST_F(Shop, BrowsingAFreshInstallShowsEachItemOwnedOrForTheHost) {
  const Names first{"CharacterBody1", "Helmet1"};
  // Knives and accessories are previewed on top of the first character and helmet. A browsed
  // helmet replaces Helmet1 instead, so those rows spell out their names.
  auto with = [&](std::initializer_list<const char*> extra) {
    Names n = first;
    n.insert(extra.begin(), extra.end());
    return n;
  };
  // Changing the category starts at its first item and drops the preview of the last one: the
  // helmet step follows the third character, yet CharacterBody1 is back. Both arrows stop at the
  // ends: seven right presses from the first knife end at the fifth.
  const BrowseStep steps[] = {
      {"charButton", 1, "里法特", "", true, first},
      {"rArrow",
       1,
       "阿利姆",
       "领取",
       false,
       {"CharacterBody2", "Beard", "Jacket2", "Belt1", "Helmet1"}},
      // The third character wears the first helmet in its own form.
      {"rArrow", 1, "奥马尔", "领取", false, {"CharacterBody3", "Belt2", "Helmet1ForCharacter3"}},
      {"rArrow",
       1,
       "沙米尔",
       "领取",
       false,
       {"CharacterBody4", "Jacket1", "Belt3", "AnonymousMask", "Helmet1"}},
      {"rArrow",
       2,
       "沙米尔",
       "领取",
       false,
       {"CharacterBody4", "Jacket1", "Belt3", "AnonymousMask", "Helmet1"}},
      {"lArrow", 1, "奥马尔", "领取", false, {"CharacterBody3", "Belt2", "Helmet1ForCharacter3"}},
      {"capButton", 1, "头盔 1", "领取", true, first},
      {"rArrow", 1, "头盔 2", "领取", false, {"CharacterBody1", "Helmet2"}},
      {"rArrow", 4, "头盔 4", "领取", false, {"CharacterBody1", "Helmet4"}},
      {"knifButton", 1, "短刀 1", "领取", false, with({"Knife1"})},
      {"rArrow", 7, "短刀 5", "领取", false, with({"Knife5"})},
      {"otherButton", 1, "黄金格洛克", "领取", false, with({"GoldenPistol"})},
      {"rArrow", 1, "黄金阿卡74", "领取", false, with({"GoldenRifle"})},
      {"rArrow", 1, "黄金太阳眼镜", "领取", false, with({"GoldenSunglasses"})},
      {"rArrow", 3, "黄金太阳眼镜", "领取", false, with({"GoldenSunglasses"})},
      {"lArrow", 6, "黄金格洛克", "领取", false, with({"GoldenPistol"})},
      {"rArrow", 1, "黄金阿卡74", "领取", false, with({"GoldenRifle"})},
  };
  Open();
  int i = 0;
  // Surplus presses must not be stored up. Six left presses from accessory 2 stop at 0, so the one
  // right press after them reaches 1, the golden 阿卡74. An index that had run down to -4 would need
  // five presses to get there.
  for (const BrowseStep& s : steps) {
    Press(s.press, s.times);
    Check(*this, s, "step " + std::to_string(i++) + " " + s.press);
  }
  EXPECT_GE(shops->curObjectNumber, 0) << "the left arrow never takes the index below 0";
}

TEST_F(Shop, TheFourthCharacterIsNeverOfferedOrShownTheSunglasses) {
  ProtectedPrefs::SetInt(saved::Player, 4);
  // Owned and switched on, the sunglasses have every reason to appear, and the expected outfits
  // still leave them out.
  ProtectedPrefs::SetInt(saved::Oculus1, 1);
  ProtectedPrefs::SetInt(saved::SpectatesStart, 1);
  const Names dressed{"CharacterBody4", "Jacket1", "Belt3", "AnonymousMask", "Helmet1"};
  auto with = [&](const char* extra) {
    Names n = dressed;
    n.insert(extra);
    return n;
  };
  Open();
  Press("otherButton");
  Check(*this, {"", 0, "黄金格洛克", "领取", false, with("GoldenPistol")}, "index 0");
  // The first press goes from 0 to 1 and the other three must stay there, while the first
  // character can go on to index 2.
  for (int i = 1; i <= 4; ++i) {
    Press("rArrow");
    Check(*this, {"", 0, "黄金阿卡74", "领取", false, with("GoldenRifle")},
          "press " + std::to_string(i));
    EXPECT_EQ(shops->curObjectNumber, 1);
  }
}

// The id is a zero-based index, so "1" grants Character2 and "4" grants Knife5. A number that
// names nothing new still plays the animation; a text that does not parse does neither. Spaces
// around the number are accepted, "4.0" is not. Saved values carry over from row to row: the lamps
// go 7, then 7 + 7 = 14, then 14 + 3 = 17 with the first knife.
TEST_F(Shop, PurchaseAnswersGrantWhatTheIdNamesAndIgnoreTextsThatAreNoNumber) {
  struct Answer {
    const char* method;
    const char* text;
    std::map<std::string, int> changed;  // saved keys that change, with their new values
    bool animates;
  } answers[] = {
      {"charSelectCallBack", "1", {{"Character2", 1}}, true},
      {"charSelectCallBack", " 3 ", {{"Character4", 1}}, true},
      {"charSelectCallBack", "0", {}, true},
      {"charSelectCallBack", "4", {}, true},
      {"charSelectCallBack", "二", {}, false},
      {"capSelectCallBack", "2", {{"Cap3", 1}}, true},
      {"capSelectCallBack", "0", {}, true},
      {"knifSelectCallBaxk", "4", {{"Knife5", 1}, {"mLamp", 7}}, true},
      {"knifSelectCallBaxk", "4", {{"mLamp", 14}}, true},  // again: seven lamps more
      {"knifSelectCallBaxk", "0", {{"Knife1", 1}, {"mLamp", 17}}, true},
      {"knifSelectCallBaxk", "5", {}, true},
      {"knifSelectCallBaxk", "4.0", {}, false},
      {"knifSelectCallBaxk", "", {}, false},
      {"otherSelectCallBack", "1", {{"Ak471", 1}, {"AkStart", 1}}, true},
      {"otherSelectCallBack", "2", {{"Oculus1", 1}, {"SpectatesStart", 1}}, true},
      {"otherSelectCallBack", "-1", {}, true},
      {"otherSelectCallBack", "x1", {}, false},
  };
  Open();
  for (const Answer& a : answers) {
    std::string where = std::string(a.method) + "(\"" + a.text + "\")";
    // Put back to Idle before each answer, or the Select state of the row before would pass for
    // this one's.
    animation->animationState = animation->Handle(&AnimationManager::Idle);
    auto before = Saved();
    // The message finds its receiver by object name, which must be the one the fixture gave the
    // preview.
    engine.PostHostMessage({"ShopManager", a.method, a.text});
    engine.Step();
    auto after = Saved();
    // A key that is new counts as changed even when its value is 0. Testing for its presence first
    // matters, since before[k] would make a 0 of its own and hide it.
    std::map<std::string, int> changed;
    for (auto& [k, v] : after)
      if (!before.count(k) || before[k] != v) changed[k] = v;
    EXPECT_EQ(changed, a.changed) << where;
    EXPECT_EQ(animation->animationState.Is(&AnimationManager::Select), a.animates) << where;
  }
}

TEST_F(Shop, TheBuyButtonAsksTheHostAndOnlyTheAnswerGrants) {
  struct Case {
    const char* category;
    int rights;
    std::string call;
    const char* logLine;
    // Refers to the saved:: constants, which outlive the table.
    const ProtectedKey& owned;
  } cases[] = {{"charButton", 1, R"(charSelect("1"))", "购买人物", saved::Character2},
               {"capButton", 2, R"(capSelect("2"))", "购买头盔", saved::Cap3},
               {"knifButton", 3, R"(knifSelect("3"))", "购买短刀", saved::Knife4},
               {"otherButton", 2, R"(otherSelect("2"))", "购买配饰", saved::Oculus1}};
  Open();
  for (auto& c : cases) {
    Press(c.category);
    // The number of right presses from the first item is also the index, and so the id expected in
    // the host call: three presses ask for knife "3", which is Knife4.
    Press("rArrow", c.rights);
    // Drops the calls recorded so far, so that the next reading holds the buy button's alone.
    CallsMade();
    log.sink().Clear();
    shops->BuyBtn();
    EXPECT_EQ(CallsMade(), std::vector<std::string>{c.call}) << c.category;
    EXPECT_TRUE(log.Contains(c.logLine)) << c.category;
    EXPECT_EQ(ProtectedPrefs::GetInt(c.owned), 0) << "nothing before the answer";
    // The answer comes with the frames that follow, not within BuyBtn(), which is why the key is
    // still 0 just above.
    engine.RunFrames(2);
    EXPECT_EQ(ProtectedPrefs::GetInt(c.owned), 1) << c.category;
    EXPECT_TRUE(select->activeSelf()) << c.category;
    EXPECT_FALSE(buy->activeSelf()) << c.category;
  }
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::mLamp), 6) << "the fourth knife's lamps";
  EXPECT_EQ(caption->text(), "返回") << "a bought accessory is worn";
  EXPECT_TRUE(outfit.ocular->activeSelf());
}

TEST_F(Shop, AFailingHostCallStopsTheBuyButtonAndGrantsNothing) {
  Open();
  Press("rArrow");
  // Two categories at once ask in order; the first failure ends the press.
  shops->otherSelect = true;
  // Takes away the first of the two host methods that the press would call. The accessory's method
  // is still there, so an empty call list shows that it was not reached.
  Without({"charSelect"});
  log.sink().Clear();
  EXPECT_THROW(shops->BuyBtn(), engine::NoSuchHostMethod);
  EXPECT_TRUE(CallsMade().empty());
  // Covers the log lines of all categories, as each begins with 购买.
  EXPECT_FALSE(log.Contains("购买"));
  engine.RunFrames(2);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Character2), 0);

  // A host that declines to sell answers nothing.
  Profile([](sim::HostProfile& p) { p.purchases["charSelect"] = false; });
  shops->otherSelect = false;
  shops->BuyBtn();
  // Far longer than the two frames in which a granted purchase arrives, so a late answer would be
  // noticed.
  engine.RunGameSeconds(2);
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Character2), 0);
  EXPECT_TRUE(buy->activeSelf());
}

TEST_F(Shop, SelectSavesTheChoiceAndTogglesAnAccessory) {
  Open();
  Press("rArrow", 2);
  Press("SelectBtn");
  // The saved choice is the index plus one: two presses reach index 2, saved as 3.
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Player), 3);
  Press("capButton");
  Press("rArrow");
  Press("SelectBtn");
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Helmet), 2);
  Press("knifButton");
  // Nine presses run past the end, and the fifth and last knife is what gets saved.
  Press("rArrow", 9);
  Press("SelectBtn");
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Whinger), 5);
  EXPECT_TRUE(animation->animationState.Is(&AnimationManager::Select));

  // Delivered in the step that the next Press makes. The grant also puts the accessory on, so the
  // first row below expects it worn before any select press.
  engine.PostHostMessage({"ShopManager", "otherSelectCallBack", "1"});
  Press("otherButton");
  Press("rArrow");
  EXPECT_EQ(clothName->text(), "黄金阿卡74");
  struct Toggle {
    int worn;
    const char* caption;
  } toggles[] = {{1, "返回"}, {0, "选择"}, {1, "返回"}, {0, "选择"}};
  for (size_t i = 0; i < std::size(toggles); ++i) {
    if (i > 0) Press("SelectBtn");
    EXPECT_EQ(ProtectedPrefs::GetInt(saved::AkStart), toggles[i].worn) << i;
    EXPECT_EQ(caption->text(), toggles[i].caption) << i;
    EXPECT_EQ(outfit.ak47->activeSelf(), toggles[i].worn == 1) << i;
    EXPECT_TRUE(select->activeSelf());
  }
  Press("charButton");
  EXPECT_EQ(caption->text(), "选择") << "outside the accessories the caption is reset";
  EXPECT_FALSE(outfit.ak47->activeSelf());
}

TEST_F(Shop, TheFirstStartOwnsTheFirstCharacterAndHelmetOnce) {
  engine.Step();
  EXPECT_EQ(Saved(), (std::map<std::string, int>{
                         {"Characters", 0}, {"Cap", 0}, {"Character1", 1}, {"Cap1", 1}}));
  // A later start leaves what is there.
  ProtectedPrefs::SetInt(saved::Cap1, 0);
  auto* again = preview->AddComponent<Shops>();
  engine.Step();
  EXPECT_EQ(ProtectedPrefs::GetInt(saved::Cap1), 0);
  EXPECT_FALSE(Shops::store);
  EXPECT_EQ(again->animationManager.get(), animation);
}

TEST_F(Shop, AClosedShopLeavesThePreviewAloneAndTheBackKeyClosesIt) {
  Open();
  Press("rArrow");
  EXPECT_EQ(clothName->text(), "阿利姆");
  Key(engine::KeyCode::Escape, true);
  engine.Step();
  EXPECT_FALSE(Shops::store);
  Key(engine::KeyCode::Escape, false);
  Press("rArrow");
  EXPECT_EQ(clothName->text(), "阿利姆") << "nothing is previewed while the shop is closed";
  // The press made while closed changed no label but still moved the index from 1 to 2, so the
  // reopened shop shows the third character.
  shops->OpenStore();
  engine.Step();
  EXPECT_EQ(clothName->text(), "奥马尔");
  shops->CloseStore();
  EXPECT_FALSE(Shops::store);
}

// The shop's tip runs the same timer as the menu's: forty frames at normal speed, and no count
// while time stands still (the gift pack freezes it).
TEST_F(Shop, TheTipHidesItselfAfterFortyFramesAndWaitsWhileTimeStandsStill) {
  engine::Text* tip = NewText("tip");
  shops->Tips = tip;
  shops->enNo = true;
  Open();  // two frames counted
  engine::Time::SetTimeScale(0);
  engine.RunFrames(100);
  EXPECT_TRUE(tip->gameObject()->activeSelf()) << "frozen time counts nothing";
  engine::Time::SetTimeScale(1);
  // With the two frames from Open() this makes forty counted frames. The tip goes on the
  // forty-first.
  engine.RunFrames(38);
  EXPECT_TRUE(tip->gameObject()->activeSelf()) << "forty frames are not past forty";
  engine.Step();
  EXPECT_FALSE(tip->gameObject()->activeSelf());
  EXPECT_FALSE(shops->enNo);
}

}  // namespace
