/*
 * Builds the menu's home panel and the coin balance above it. Buttons name an operation on Menu or
 * Shops, and some also show or hide panels directly, so the Scene passed in must already hold
 * those objects and panels. Labels and bars are written back into fields of Menu and DailyGift,
 * which is how those reach them later.
 */
#include "content/art/Icons.h"
#include "content/menu/MenuParts.h"
#include "content/menu/MenuWidgets.h"
#include "progress/DailyGift.h"
#include "progress/Menu.h"
#include "progress/Shops.h"

namespace content::menu {

namespace {

using engine::TextAnchor;

// One power-up stock: its button, the owned count and (for the timed power-ups) the bar.
struct StockRow {
  const char* name;
  const char* caption;
  // Looked up by name on the Menu, so the spelling must match it exactly, as in "ShousUp".
  const char* operation;
  art::Glyph glyph;
  // Pointers to members let a single loop fill a different Menu field for each row.
  engine::Ref<engine::Text> Menu::*count;
  engine::Ref<engine::Image> Menu::*bar;  // null: no bar
};

void BuildStocks(const Scene& s) {
  // MenuScene finds this panel by its name under the home panel, so the name must stay.
  GameObject* box = ui::Panel(s.home, "StockPanel", Centred(anchor::kLeft, {200, -10}, {360, 480}),
                              colour::kDark);
  const StockRow rows[] = {
      {"Magnet", "磁铁 +5", "MagnetUp", art::Glyph::Magnet, &Menu::Text1, &Menu::magnetP},
      {"Shoes", "跑鞋 +5", "ShousUp", art::Glyph::Shoe, &Menu::Text2, &Menu::ShouseP},
      {"Cover", "飞行 +5", "KoverUp", art::Glyph::Wing, &Menu::Text3, &Menu::KoverP},
      {"Lamp", "神灯 +10", "LampUp", art::Glyph::Lamp, &Menu::Text4, nullptr},
  };
  float y = -55;  // centre of a row, from the top of the box
  for (const StockRow& r : rows) {
    const std::string n = r.name;
    ui::Picture(box, n + "Icon", Centred(anchor::kTop, {-145, y}, {48, 48}),
                art::Icon("Menu" + n, r.glyph, colour::kGold));
    ui::MakeButton(box, n + "Button", Centred(anchor::kTop, {-50, y}, {130, 56}), r.caption,
                   colour::kButton, s.menu, r.operation);
    // Count and bar share the right side of the row: the count covers y - 2 to y + 28 and the bar
    // y - 24 to y - 10, which leaves 8 units between them.
    s.menu->*r.count = ui::Label(box, n + "Count", Centred(anchor::kTop, {95, y + 13}, {160, 30}),
                                 "拥有数量:0", 22, colour::kText, TextAnchor::MiddleLeft);
    if (r.bar) s.menu->*r.bar = Bar(box, n + "Bar", Centred(anchor::kTop, {95, y - 17}, {150, 14}));
    // After four rows y is -55 - 4 × 95 = -435, where the double coin row below is placed. The box
    // is 480 high, so another row needs a taller box.
    y -= 95;
  }
  ui::Picture(box, "DoubleCoinIcon", Centred(anchor::kTop, {-145, y}, {48, 48}),
              art::Icon("MenuDoubleCoin", art::Glyph::Star, colour::kGold));
  ui::Label(box, "DoubleCoinLabel", Centred(anchor::kTop, {-50, y}, {130, 56}), "双倍金币", 24);
  s.menu->dcP = Bar(box, "DoubleCoinBar", Centred(anchor::kTop, {95, y}, {150, 14}));
}

void BuildDailyGift(const Scene& s) {
  ui::Label(s.home, "DailyGiftTitle", Centred(anchor::kTop, {0, -130}, {400, 36}), "每日礼物", 28);
  // Shown as it stands when no day's line replaces it: a restart on the day the fifth gift
  // was paid (the cycle has started again, with nothing to claim until tomorrow).
  s.dailyGift->giftText = ui::Label(s.home, "GiftText", Centred(anchor::kTop, {0, -172}, {520, 36}),
                                    "明天再来领取礼物", 30, colour::kGold);
  ui::Outlined(s.dailyGift->giftText.get());
  s.dailyGift->giftProgress =
      SizeBar(s.home, "GiftProgress", Centred(anchor::kTop, {0, -210}, {420, 20}));
}

}  // namespace

void BuildHome(const Scene& s, GameObject* canvas) {
  Menu& m = *s.menu;
  GameObject* home = s.home;

  // The balance stays in view over every panel.
  GameObject* top = Group(canvas, "TopBar");
  ui::Picture(top, "CoinsIcon", Centred(anchor::kTopRight, {-250, -45}, {48, 48}),
              art::Icon("MenuCoin", art::Glyph::Disc, colour::kGold));
  m.coins = ui::Label(top, "CoinsText", Centred(anchor::kTopRight, {-125, -45}, {190, 50}), "0", 36,
                      colour::kGold, TextAnchor::MiddleLeft);
  ui::Outlined(m.coins.get());

  ui::Outlined(
      ui::Label(home, "Title", Centred(anchor::kTop, {0, -62}, {640, 80}), "三道跑酷", 60));

  const ui::Place soundPlace = Centred(anchor::kTopLeft, {95, -45}, {150, 56});
  engine::Button* soundOn =
      ui::MakeButton(home, "SoundOnButton", soundPlace, "音乐 开", colour::kButton, s.menu, "Mute");
  engine::Button* soundOff =
      ui::MakeButton(home, "SoundOffButton", soundPlace, "音乐 关", colour::kRed, s.menu, "uMute");
  // The names cross over: uMuteBtn is the button seen while the music is on, which calls Mute, and
  // muteBtn is the one that calls uMute.
  m.uMuteBtn = soundOn->gameObject();
  m.muteBtn = soundOff->gameObject();
  // Both buttons occupy the same place. Each press shows the other button and hides its own, so
  // one of them is visible at a time, starting with the "on" button.
  Shows(soundOn, soundOff->gameObject());
  Hides(soundOn, soundOn->gameObject());
  Shows(soundOff, soundOn->gameObject());
  Hides(soundOff, soundOff->gameObject());
  soundOff->gameObject()->SetActive(false);

  BuildStocks(s);
  BuildDailyGift(s);

  // Column of equal buttons, 78 apart at 170, 92, 14 and -64, which leaves 14 between them. The
  // wider step to -170 makes room for the price label at -112.
  auto right = [](float y) { return Centred(anchor::kRight, {-160, y}, {250, 64}); };
  engine::Button* shop =
      ui::MakeButton(home, "ShopButton", right(170), "商店", colour::kOrange, s.menu, "Shop");
  // A press on the shop button runs Shop on the Menu and OpenStore on the Shops, then swaps the
  // home panel for the store and turns on the second camera.
  Calls(shop, s.shops, "OpenStore");
  Shows(shop, s.store);
  Shows(shop, s.cameraSecond);
  Hides(shop, s.home);
  engine::Button* missions =
      ui::MakeButton(home, "MissionsButton", right(92), "任务", colour::kOrange);
  Shows(missions, s.missionsPanel);
  Hides(missions, s.home);
  ui::MakeButton(home, "GiftPackButton", right(14), "大礼包", colour::kPlay, s.menu,
                 "OpenAGiftPanel");
  ui::MakeButton(home, "NoAdsButton", right(-64), "去广告", colour::kButton, s.menu, "noADS");
  m.tnoAds = ui::Label(home, "NoAdsPrice", Centred(anchor::kRight, {-160, -112}, {250, 30}),
                       "999000", 24, colour::kGold);
  // MenuScene looks this button up by name to hand it to the menu shell, so a rename must be made
  // there too.
  ui::MakeButton(home, "MoreGameButton", right(-170), "更多游戏", colour::kButton, s.menu,
                 "MoreGame");
  ui::MakeButton(home, "QuitButton", right(-248), "退出", colour::kRed, s.menu, "Quit");

  ui::MakeButton(home, "PlayButton", Centred(anchor::kBottom, {0, 100}, {340, 100}), "开始游戏",
                 colour::kPlay, s.menu, "Play");
  m.Tips = ui::Label(home, "Tips", Centred(anchor::kBottom, {0, 180}, {800, 34}),
                     "左右滑动换道，上滑跳跃，下滑翻滚", 26);
  ui::Outlined(m.Tips.get());
  m.enNo = true;
}

}  // namespace content::menu
