/*
 * Fills the missions panel with a titled window, one line per mission and a close button. Each
 * line pairs a fixed task text with an empty label that is handed to MissionsList, which is how
 * the progress reaches the screen.
 */
#include "content/menu/MenuParts.h"
#include "content/menu/MenuWidgets.h"
#include "progress/MissionsList.h"

namespace content::menu {

void BuildMissions(const Scene& s) {
  GameObject* window = ui::Panel(s.missionsPanel, "MissionsWindow",
                                 Centred(anchor::kCenter, {0, -10}, {900, 620}), colour::kDark);
  ui::Label(window, "MissionsTitle", Centred(anchor::kTop, {0, -40}, {400, 56}), "任务", 44,
            colour::kGold);

  struct Line {
    const char* name;
    const char* task;
    // A pointer to member lets one loop assign a different MissionsList field on each row.
    engine::Ref<engine::Text> MissionsList::*progress;
  } lines[] = {
      {"Book", "收集 230 本书    奖励 10000 金币", &MissionsList::book},
      {"Pipe", "收集 300 个烟斗    奖励 15000 金币", &MissionsList::pipe},
      {"Emerald", "收集 350 颗绿宝石    奖励 25000 金币", &MissionsList::emerald},
      {"Gold", "收集 500 块金子    奖励 50000 金币", &MissionsList::gold},
      {"Kalyan", "收集 550 个水烟壶    奖励 70000 金币", &MissionsList::kalyan},
      {"Rubin", "收集 650 颗红宝石    奖励 100000 金币", &MissionsList::rubine},
      {"Urna", "收集 750 个古瓮    奖励 180000 金币", &MissionsList::urna},
      {"Vaza", "收集 800 个花瓶    奖励 250000 金币", &MissionsList::vaze},
      {"CoinCollect", "拥有 500000 金币    奖励 350000 金币", &MissionsList::coincollect},
  };
  // Rows are 52 apart, so the ninth is centred at -516 and ends at -538. The close button begins
  // at -550 in this 620 high window, so a tenth row would run into it.
  float y = -100;
  for (const Line& l : lines) {
    const std::string n = l.name;
    ui::Label(window, n + "Mission", Centred(anchor::kTop, {-120, y}, {600, 44}), l.task, 26,
              colour::kText, engine::TextAnchor::MiddleLeft);
    s.missions->*l.progress =
        ui::Label(window, n + "Progress", Centred(anchor::kTop, {300, y}, {200, 44}), "", 26,
                  colour::kGold, engine::TextAnchor::MiddleRight);
    y -= 52;
  }

  engine::Button* close =
      ui::MakeButton(window, "CloseMissionsButton", Centred(anchor::kBottom, {0, 40}, {200, 60}),
                     "关闭", colour::kRed);
  Hides(close, s.missionsPanel);
  Shows(close, s.home);
}

}  // namespace content::menu
